#pragma once
// A picture of Pictures to letters: dragged by the child onto the frame of its first letter. It
// flies back to the middle of its slot with an overshoot; it is drawn at order 10 while dragged.
#include <string>

#include "games/DragMe.h"
#include "platform/Rendering.h"

namespace zv {

class KartinkaDragMe : public DragMe {
  ZV_COMPONENT(KartinkaDragMe)
 public:
  std::string slovo;
  // Set in the scene: the sprite of the slot that holds the picture.
  Ref<SpriteRenderer> parentSR;

  void Awake() override;
  void reflect(Visitor& v) override;

  // Deals the picture of a name into its slot, hidden until it pops in.
  void SetSpriteSlovo(const std::string& pSlovo);
  void PokazatKartinku();
  // Settles the picture on a frame at a world position.
  void Drop(Vec3 newPos);
  void VosstanovitSortingOrder() override;

 protected:
  void NachaloPeretaskivaniya(bool vozvrashchalas) override;
  Vec3 TochkaVozvrata() const override { return {0, 0, 0}; }
  Ease EaseVozvrata() const override { return Ease::OutBack; }

 private:
  Ref<SpriteRenderer> sr;
};

}  // namespace zv
