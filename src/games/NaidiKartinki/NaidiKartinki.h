#pragma once
// Pictures to letters: eight rounds of three letter frames and three pictures in slots of their own;
// the child drags each picture onto the frame of its first letter. A placed picture is voiced with
// its letter and word; three placed earn a star; the eighth round ends in a cheer and twenty balloons.
#include <string>
#include <vector>

#include "games/NaidiKartinki/KartinkaDragMe.h"
#include "games/NaidiKartinki/KartinkaDropMe.h"
#include "platform/Audio.h"
#include "platform/Component.h"
#include "platform/Rendering.h"

namespace zv {

class NaidiKartinki : public Component {
  ZV_COMPONENT(NaidiKartinki)
 public:
  NaidiKartinki();

  // Set in the scene.
  std::vector<ClipRef> massivClipovBukv;
  ClipRef popClip;
  ClipRef magicClip;
  ClipRef yeeClip;
  ClipRef sostavParu;
  PrefabRef sharik;
  Range sharikiTimeSpawn{0.2f, 0.4f};
  std::vector<Ref<KartinkaDragMe>> massivDragMe;
  std::vector<Ref<KartinkaDropMe>> massivDropMe;
  std::vector<Ref<GameObject>> massivRamokBukv;
  std::vector<Ref<GameObject>> zvezdochki;

  void Start() override;
  void Update() override;
  void reflect(Visitor& v) override;

  // Called by a frame that took its picture.
  void PostaviliNaMesto(int dropIndex);
  // A picture was dropped on another letter's frame.
  void NeTudaPostavili(const std::string& slovoKartinki);
  // The position of the name's first letter in the alphabet, -1 when it is not a letter.
  static int GetBukvaClipIndex(const std::string& slovo);

  // Read-only views for tests.
  int Schetchik() const { return schetchik; }

 private:
  Task NachatNovuyuIgru();
  Task SostaviliSlovo();
  Task PokazatShariki();
  void PeremeshatMassivBukv();
  void PeremeshatMassivDragMe();

  int ujePostaviliNaMesto = 0;
  int schetchik = 0;
  Ref<AudioSource> aus;
  float shirina = 0;
  int indexMassivBukv = -1;
  std::string predBukvy;  // the last round's letters
  std::vector<Ref<KartinkaDragMe>> massivDragMe2;
  std::vector<char16_t> massivBukv;
};

}  // namespace zv
