#pragma once
// Find the letter: ten rounds of a picture and four letter cards; the child taps the card of the
// picture's first letter. Right answers are voiced, praised and counted with stars; the tenth
// ends in applause and balloons without end.
#include <string>
#include <vector>

#include "platform/Audio.h"
#include "platform/Component.h"
#include "platform/Rendering.h"

namespace zv {

class NaidiBukvuController : public Component {
  ZV_COMPONENT(NaidiBukvuController)
 public:
  NaidiBukvuController();

  // Set in the scene.
  Ref<GameObject> kartinkaTransform;
  std::vector<Ref<GameObject>> kartochki;
  std::vector<Ref<TextMesh>> Bukovki;
  std::vector<Ref<GameObject>> zvezdochki;
  ClipRef clickClip;
  ClipRef popClip;
  ClipRef magicClip;
  ClipRef avaciiClip;
  ClipRef naidiBukvuClip;
  std::vector<ClipRef> massivClipovBukv;
  std::vector<std::string> pravilnieClipi;
  std::vector<std::string> nePravilnieClipi;
  PrefabRef sharik;
  Range sharikiTimeSpawn{0.2f, 0.4f};

  void Awake() override;
  void Start() override;
  void Update() override;
  void reflect(Visitor& v) override;

  // Bound to the taps in the scene.
  void NajaliNaRamku(int indexRamki);
  void NajaliNaKartinku();
  void MojnoNajatKartinku();

  // Read-only views for tests.
  const std::string& TekSlovo() const { return tekSlovo; }
  int Schetchik() const { return schetchik; }
  int PravilnayaKartochka() const { return pravilnayaKartochka; }
  bool JdetNajatiya() const { return !ujeNajali; }
  const std::vector<std::string>& MassivImenKartinok() const { return massivImenKartinok; }

 private:
  Task Igra();               // the rounds until ten right answers, then the balloons
  Task ZhdatNajatiya();      // until a card is tapped
  Task NachatNovuyuIgru();
  Task ObrabotatNajatie(int indexRamki);
  Task PokazatShariki();
  void PeremeshatMassivImen();
  void PeremeshatMassivBukv();
  // Practice: the next name is one of a letter drawn towards the hard ones.
  void VybratSlovoDlyaPraktiki();

  void Sygrat(const ClipRef& clip);          // becomes the source's own clip
  void SygratOdinRaz(const ClipRef& clip);   // over whatever plays
  void PokrasitBukvu(int indexRamki, Color cvet);

  std::vector<char16_t> massivBukv;
  std::string alfavit = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  std::vector<std::string> massivImenKartinok;
  Vec3 kartinkaStartPos{0, 6, 0};
  int indexMassivBukv = 0;
  int schetchik = 0;
  int pravilnayaKartochka = 0;
  std::string tekSlovo;
  char predBukva = 0;  // the last round's letter
  bool ujeNajali = false;
  int najatayaRamka = -1;  // the card tapped and not yet answered
  bool ujeNajaliNaKartinku = false;
  float shirina = 0;
  Ref<AudioSource> aus;
  Ref<SpriteRenderer> kartinkaSR;
};

}  // namespace zv
