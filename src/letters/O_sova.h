#pragma once
// The O scene's owl: its hoot, a one-shot on its own source, called by the owl's animation each time
// it turns its head and when it flaps.
#include "platform/Component.h"

namespace zv {

class AudioSource;

class O_sova : public Component {
  ZV_COMPONENT(O_sova)
 public:
  // Set in the scene.
  ClipRef uhuClip;

  void reflect(Visitor& v) override;

  void PlayUhu();
};

}  // namespace zv
