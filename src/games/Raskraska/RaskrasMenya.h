#pragma once
// A colourable part of a colouring picture: a press with the brush of its letter fills it with its
// colour while its outline and its letter fade; linked parts are filled with it.
#include <vector>

#include "platform/Component.h"
#include "platform/Rendering.h"

namespace zv {

class RaskrasMenya : public Component {
  ZV_COMPONENT(RaskrasMenya)
 public:
  // Set in the template.
  int indexKartinki = 0;  // the picture's index in the controller's list
  int kistBukva = 0;      // the brush that colours this part
  Ref<TextMesh> bukvaTM;  // the letter shown on the part; the first text among its children if not set
  std::vector<Ref<RaskrasMenya>> massivSvyazey;  // coloured together with this part
  bool svoyCvet = false;  // keeps moyCvet instead of taking its brush's colour
  Color moyCvet{1, 1, 1, 1};

  void Start() override;
  bool HandlesPointer(PointerEventType t) const override { return t == PointerEventType::Down; }
  void OnPointer(const PointerEvent& e) override;
  void reflect(Visitor& v) override;

  void RaskrasitObject();
  void Ochistit();
  // A picture found as the child left it: this part was pressed (`najata`), or only coloured with
  // a pressed part it is linked to. It shows its colour from the start, with no tween.
  void Vosstanovit(bool najata);

  // Read-only view for tests.
  bool Raskrashen() const { return raskrashen; }

 private:
  void PokazatCvet();  // the coloured look at once

  bool raskrashen = false;
  bool vosstanovit = false;  // coloured from the start, once Start has found its pieces
  Color startColor;
  Ref<SpriteRenderer> sr;
  Ref<OutlineEffect> colorOutline;
};

}  // namespace zv
