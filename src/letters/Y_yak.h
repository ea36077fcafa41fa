#pragma once
// The Y scene's yak in the mountains: its grunt, the bell on its neck and its heavy steps.
#include "platform/Assets.h"
#include "platform/Audio.h"
#include "platform/Component.h"

namespace zv {

class Y_yak : public Component {
  ZV_COMPONENT(Y_yak)
 public:
  // Set in the scene.
  ClipRef mychanieClip;
  ClipRef kolokolClip;
  ClipRef shagClip;

  void reflect(Visitor& v) override;

  // One-shots over whatever the source plays.
  void PlayMychanie();
  void PlayKolokol();
  void PlayShag();
};

}  // namespace zv
