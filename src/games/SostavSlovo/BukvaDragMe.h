#pragma once
// A letter piece of Compose the word: dragged by the child into the frame of its letter. It flies
// back in a straight line to where its drag began; its text is drawn 10 higher while it is dragged.
// Caught on its way back (or in), the piece still returns to its place, never to the point in the
// air where the finger caught it: a piece ends at its place or in its frame.
#include "games/DragMe.h"
#include "platform/Rendering.h"

namespace zv {

class BukvaDragMe : public DragMe {
  ZV_COMPONENT(BukvaDragMe)
 public:
  // Set in the scene.
  Ref<TextMesh> textMesh;
  // Written by the controller when a round is laid out.
  char16_t bukva = u' ';

  void Start() override;
  void reflect(Visitor& v) override;

  void VosstanovitSortingOrder() override;
  // A frame took the piece: it is drawn at the resting order of a placed letter.
  void Postavit();
  // The piece flies in to `mesto` with the layout's tween `prilet`. Caught in flight, it stops there
  // and returns to `mesto` instead of to the point in the air where it was caught.
  void Priletaet(Vec3 mesto, TweenId prilet);

  Vec3 StartPos() const { return startPos; }

 protected:
  void NachaloPeretaskivaniya(bool vozvrashchalas) override;
  Vec3 TochkaVozvrata() const override { return startPos; }
  Ease EaseVozvrata() const override { return Ease::Linear; }

 private:
  Vec3 startPos;
  Vec3 mesto;
  TweenId prilet = 0;
  // The piece's own card is lifted with its text, so that the letter never hides under it.
  Ref<SpriteRenderer> fon;
  int fonSortingOrder = 0;
};

}  // namespace zv
