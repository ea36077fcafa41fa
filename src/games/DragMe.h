#pragma once
// The draggable piece that both drag games share: it follows the finger that picked it up, is drawn
// above the others while dragged, and flies back with its sound unless a frame beneath it took it on
// release (the frame sets `droped` before the drag ends). While `droped` is set, drags are ignored.
// The letter and the picture differ only in where they fly back to, how, and in their drawing order.
#include "platform/Audio.h"
#include "platform/Component.h"
#include "platform/Tween.h"

namespace zv {

class DragMe : public Component {
 public:
  // The piece sits on its frame.
  bool droped = false;

  bool HandlesPointer(PointerEventType t) const override;
  void OnPointer(const PointerEvent& e) override;

  // Read-only view for tests: the finger that drags the piece now, -1 for none.
  int Palec() const { return palec; }

  // Run when the fly-back tween completes.
  virtual void VosstanovitSortingOrder() = 0;

 protected:
  // A drag is taken: record what the fly-back needs and lift the piece. `vozvrashchalas`: the piece
  // was caught on its way back, not at its place.
  virtual void NachaloPeretaskivaniya(bool vozvrashchalas) = 0;
  // Where, in local coordinates, and how the piece flies back.
  virtual Vec3 TochkaVozvrata() const = 0;
  virtual Ease EaseVozvrata() const = 0;

  Ref<AudioSource> aus;

 private:
  void Vernut();

  int palec = -1;           // the pointer that drags the piece
  TweenId vozvrat = 0;      // the running fly-back
};

}  // namespace zv
