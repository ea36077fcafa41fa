#pragma once
// The V scene's vulture: the volcano's rumble, the raisins and the vulture's laugh, on the scene's cues.
#include "platform/Assets.h"
#include "platform/Audio.h"
#include "platform/Component.h"

namespace zv {

class V_vulture : public Component {
  ZV_COMPONENT(V_vulture)
 public:
  // Set in the scene.
  ClipRef vulcanClip;
  ClipRef izyumClip;
  ClipRef hahaClip;

  void reflect(Visitor& v) override;

  // One-shots over whatever the source plays.
  void PlayVulcanClip();
  void PlayIzyumClip();
  void PlayHaHAClip();
};

}  // namespace zv
