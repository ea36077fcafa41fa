#pragma once
// Compose the word: ten rounds of a picture whose word of three or four letters the child builds by
// dragging its shuffled letters into their frames. A completed word is spoken while the picture
// pulses and earns a star; the tenth ends in a cheer and a stream of balloons.
#include <string>
#include <vector>

#include "games/SostavSlovo/Bukovka.h"
#include "platform/Audio.h"
#include "platform/Component.h"
#include "platform/Rendering.h"

namespace zv {

class SostavSlovoConroller : public Component {
  ZV_COMPONENT(SostavSlovoConroller)
 public:
  // Set in the scene.
  Ref<GameObject> kartinkaTransform;
  std::vector<Ref<GameObject>> ramki;
  // The four pieces; a scene gives each record's fields as four lists of the same length.
  std::vector<Bukovka> bukovki;
  PrefabRef sharik;
  std::vector<ClipRef> massivClipovBukv;
  ClipRef popClip;
  ClipRef cartoonPopClip;
  ClipRef magicClip;
  ClipRef yeeClip;
  ClipRef sostavSlovoClip;
  std::vector<Ref<GameObject>> zvezdochki;

  void Start() override;
  void Update() override;
  void reflect(Visitor& v) override;

  // Bound to the picture's tap in the scene.
  void NajaliNaKartinku();
  void MojnoNajat();
  // Called by a frame that took its letter.
  void PostaviliNaMesto(char16_t bukva);
  // A letter was dropped on the frame of another letter.
  void NeTudaPostavili(char16_t bukva);

  // Read-only views for tests.
  const std::string& TekSlovo() const { return tekSlovo; }
  int Schetchik() const { return schetchik; }
  int JivyeShariki() const;

 private:
  Task NachatNovuyuIgru();
  Task SostaviliSlovo();
  Task PokazatShariki();
  void VybratSlovo();
  void SkazatSlovo(bool mojnoNajatPotom);  // the word and the picture's pulse; returns at once
  void UbratUletevshie();
  float DlinaSlova() const;  // the length of the clip the source plays as its own

  std::vector<Ref<GameObject>> bukovkiTransform;
  std::vector<Ref<BukvaDragMe>> bukovkiDragMe;
  std::vector<Vec3> bukovkiTriFinPos;
  std::vector<Vec3> bukovkiChetireFinPos;
  int schetchik = 0;
  float shirina = 0;
  int indexMassivSpritov = -1;
  Ref<SpriteRenderer> kartinkaSR;
  Ref<AudioSource> aus;
  Vec3 kartinkaStartPos{0, 6, 0};
  std::vector<float> triRamkiX{-3.2f, 0, 3.2f};
  std::vector<float> chetireRamkiX{-4.8f, -1.6f, 1.6f, 4.8f};
  std::string tekSlovo;
  Vec3 bukvaStartPos{0, -6, 0};
  int ujePostaviliNaMesto = 0;
  bool ujeNajaliNaKartinku = false;
  std::string alfavit = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  // The balloons of the celebration still alive; one that has risen out of the view is removed.
  std::vector<Ref<GameObject>> shariki;
};

}  // namespace zv
