#pragma once
// A letter frame of Pictures to letters: shows a capital letter and takes the one picture whose
// name it holds.
#include <string>

#include "platform/Component.h"
#include "platform/Rendering.h"

namespace zv {

class NaidiKartinki;

class KartinkaDropMe : public Component {
  ZV_COMPONENT(KartinkaDropMe)
 public:
  std::string slovo;
  // Set in the scene.
  Ref<NaidiKartinki> nkController;
  Ref<TextMesh> bukvaText;
  Ref<SpriteRenderer> ramkaSprite;
  Color ramkaColor{1, 1, 1, 1};
  int ramkaIndex = 0;

  void reflect(Visitor& v) override;
  bool HandlesPointer(PointerEventType t) const override { return t == PointerEventType::Drop; }
  void OnPointer(const PointerEvent& e) override;

  void SetBukvaSlovo(const std::string& pSlovo);
};

}  // namespace zv
