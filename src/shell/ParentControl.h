#pragma once
// The parental gate: an arithmetic question with an answer from 12 to 19 and three answer buttons.
// Only a right answer lets the requester go on: it receives the operation "ProshliControl". A wrong
// answer shows red, the line and the buttons flatten and a new question comes, as often as needed.
// Back closes it as its close button does.
#include <array>
#include <string>
#include <vector>

#include "platform/Animator.h"
#include "platform/Audio.h"
#include "platform/Component.h"
#include "platform/Rendering.h"

namespace zv {

class ParentControl : public Component {
  ZV_COMPONENT(ParentControl)
 public:
  static Ref<ParentControl> instance;

  // Set in the scene.
  Ref<GameObject> okoshko;                    // the window, switched on when the gate is shown
  Ref<TextMesh> voprosText;                   // the question line
  std::vector<Ref<TextMesh>> massivOtvetov;   // the answer buttons' labels, three
  std::vector<Ref<GameObject>> massivKnopok;  // the answer buttons, in the labels' order
  ClipRef popClip;                            // played once as the gate shows
  std::string voprosFormat = "{0}{1}{2}=<#FFCB31FF>?</color>";

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;
  void reflect(Visitor& v) override;

  // Shows the gate with a new question; `pTarget` hears "ProshliControl" on a right answer.
  void PokazatParentControl(GameObject* pTarget);
  // An answer button, by its index.
  void AnimButton(int nomerKnopki);
  void NajaliZakrit();
  // The end of the hide animation: the window goes away.
  void SpryatOkoshko();

 private:
  void NoviVopros();
  void PeremeshatMassivVariantov();
  Task ObrabotatNajatie(int nomerKnopki);
  std::string Operator() const { return otvet < 15 ? "-" : "+"; }
  std::string Primer() const;  // "17-3", the question up to its "="

  Ref<GameObject> targetObject;
  bool ujeNajali = false;
  Ref<AudioSource> aus;
  Ref<Animator> anim;
  int otvet = 0;
  int chislo1 = 0;
  int chislo2 = 0;
  int pravilnayaKnopka = 0;
  std::array<int, 9> massivVariantov{11, 12, 13, 14, 15, 16, 17, 18, 19};
};

}  // namespace zv
