#pragma once
// Find the picture: ten rounds of a letter and four picture cards; the child taps the picture whose
// name begins with the letter. The tapped card's frame lights yellow, then green with a praise or red
// with a comment; the tenth right answer ends in applause, a closing phrase and twenty balloons.
#include <string>
#include <vector>

#include "platform/Audio.h"
#include "platform/Component.h"
#include "platform/Rendering.h"

namespace zv {

class NaidiKartinkuController : public Component {
  ZV_COMPONENT(NaidiKartinkuController)
 public:
  NaidiKartinkuController();

  // Set in the scene.
  Ref<GameObject> bukvaTransform;
  Ref<TextMesh> bukvaText;
  std::vector<Ref<GameObject>> kartochki;
  std::vector<Ref<GameObject>> ramki;
  std::vector<ClipRef> pravilnieClipi;
  std::vector<ClipRef> nePravilnieClipi;
  ClipRef vsepravilno;
  Ref<AudioSource> avacii;
  Ref<UIText> schetchikText;
  Ref<GameObject> schetchikObject;
  Ref<GameObject> knopkaObnovit;
  PrefabRef sharik;
  Range sharikiTimeSpawn{0.2f, 0.4f};

  void Awake() override;
  void Start() override;
  void Update() override;
  void reflect(Visitor& v) override;

  // Bound to the taps in the scene.
  void NajaliNaRamku(int indexRamki);
  void NajaliObnovit();

  // Read-only views for tests.
  int PravilnayaKartochka() const { return pravilnayaKartochka; }
  char BukvaRaunda() const { return static_cast<char>(predBukva); }
  bool JdetNajatiya() const { return !ujeNajali; }

 private:
  Task NachatNovuyuIgru();
  Task ObrabotatNajatie(int indexRamki);
  Task PokazatShariki();
  void PeremeshatMassivBukv();

  void Sygrat(const ClipRef& clip);  // becomes the source's own clip
  void PokrasitRamku(int indexRamki, Color cvet);

  int schetchik = 1;
  std::vector<char16_t> massivBukv;
  char16_t predBukva = 0;  // the last round's letter
  int indexMassivBukv = -1;
  Vec3 bukvaStartPos{0, 6, 0};
  bool ujeNajali = true;
  int pravilnayaKartochka = 0;
  // Each card's spoken word: the name of the picture it shows, so that a tapped picture is named.
  std::vector<ClipRef> massivTekClipov;
  float shirina = 0;
  Ref<AudioSource> aus;
};

}  // namespace zv
