#pragma once
// A letter frame of Pictures to letters: shows a capital letter and takes the one picture whose
// name it holds. The picture settles over the frame; its letter steps aside to the frame's top left
// corner, smaller and drawn over the picture, so that both stay seen.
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

  void Start() override;
  void SetBukvaSlovo(const std::string& pSlovo);

 private:
  Vec3 bukvaPos, bukvaScale{1, 1, 1};
  int bukvaOrder = 0;
};

}  // namespace zv
