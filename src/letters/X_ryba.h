#pragma once
// The X scene's x-ray fish: its bubbles, the x-ray screen it swims behind, and its splash.
#include "platform/Assets.h"
#include "platform/Audio.h"
#include "platform/Component.h"

namespace zv {

class X_ryba : public Component {
  ZV_COMPONENT(X_ryba)
 public:
  // Set in the scene.
  ClipRef puzyriClip;
  ClipRef rentgenClip;
  ClipRef pleskClip;

  void reflect(Visitor& v) override;

  // One-shots over whatever the source plays.
  void PlayPuzyri();
  void PlayRentgen();
  void PlayPlesk();
};

}  // namespace zv
