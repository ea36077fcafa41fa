#pragma once
// The colouring book: one picture per letter, a row of brushes that carry a letter and a colour each,
// next and back through the pictures (wrapping at both ends) and a clear button. A picture whose
// parts are all coloured is spoken, pulses, and is applauded. The book keeps its pages as the child
// left them, in the settings store ("Raskrashen_A" ...: one 0 or 1 per part, in the picture's order),
// from one visit and one start of the app to the next.
#include <string>
#include <vector>

#include "games/Raskraska/Kartinka.h"
#include "platform/Audio.h"
#include "platform/Component.h"
#include "platform/Rendering.h"
#include "platform/Tween.h"

namespace zv {

class KistiController : public Component {
  ZV_COMPONENT(KistiController)
 public:
  static Ref<KistiController> instance;

  int tekBukva = -1;  // the chosen brush; -1: none

  // Set in the scene.
  Ref<ParticleEffect> winEffect;
  Ref<GameObject> konteynerKartinok;
  ClipRef aplodismenti;
  ClipRef raskrashen;
  ClipRef btnClick;
  ClipRef raskrasClip;
  std::vector<ClipRef> massivKlipovBukv;
  std::vector<Ref<GameObject>> massivKistey;
  std::vector<Ref<TextMesh>> massivTextovKistey;
  // Entry i is the picture of letter i; empty until first shown unless the scene gives one.
  std::vector<Ref<Kartinka>> massivKartinok;
  float spacing = 1.3f;
  float kistVisota = 0.88f;
  std::string alfavit = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;
  void reflect(Visitor& v) override;

  // Bound to the controls in the scene.
  void NajaliKist(int indexKisti);
  void NextButtonClick();
  void BackButtonClick();
  void ObnovitClick();
  void ProveritFinish();
  void NextMoveLevel();
  void RasstavitKisti();

  // A part of picture `indexKartinki` was coloured by a press: count it on that picture.
  void ProveritFinishKartinki(int indexKartinki);
  // The picture of an index, null when it is not loaded or out of the list.
  Kartinka* KartinkaPoIndexu(int indexKartinki) const;

  // Read-only views for tests.
  int TekKartinka() const { return tekKartinka; }
  bool IsMoving() const { return isMoving; }

 private:
  void SmenitKartinku(int shag);
  // A picture just made from its template: its parts as they were last left.
  void VosstanovitStranicu(Kartinka& k, int indexKartinki);
  // The parts of a picture as they are now, into the settings store.
  void SohranitStranicu(int indexKartinki);
  Task ProveryaemFinish(int indexKartinki);
  void OpustitKist();  // lowers the raised brush at once and forgets it

  int tekKartinka = 0;
  Ref<GameObject> predVibranKist;
  // The raise of the chosen brush and the brushes' slides into the row, stopped when the brushes are
  // put back at once (a running tween would carry them on from there).
  TweenId podnyatieKisti = 0;
  std::vector<TweenId> rasstanovkaKistey;
  Ref<AudioSource> aus;
  Ref<Camera> cam;
  float shirina = 0;
  bool isMoving = false;
  int predKartinka = 0;
  Vec3 kistStartPos;
  bool bilStart = false;
};

}  // namespace zv
