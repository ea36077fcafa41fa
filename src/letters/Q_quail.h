#pragma once
// The Q scene's quail: a knock, a crack and a chick's call, each a one-shot over the others, called by
// the scene's animation at the moments the egg is knocked, cracks and hatches.
#include "platform/Component.h"

namespace zv {

class AudioSource;

class Q_quail : public Component {
  ZV_COMPONENT(Q_quail)
 public:
  // Set in the scene.
  ClipRef stukClip;
  ClipRef treskClip;
  ClipRef ptenecClip;

  void reflect(Visitor& v) override;

  void PlayStukClip();
  void PlayTreskClip();
  void PlayPtenecClip();
};

}  // namespace zv
