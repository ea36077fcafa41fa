#pragma once
// The K scene's kangaroo: a boing on its own source at each hop its animation makes.
#include "platform/Audio.h"
#include "platform/Component.h"

namespace zv {

class K_kenguru : public Component {
  ZV_COMPONENT(K_kenguru)
 public:
  // Set in the scene.
  ClipRef prijokClip;

  void reflect(Visitor& v) override;

  void PlayPrijokClip();
};

}  // namespace zv
