#pragma once
// The J scene's jaguar: it drops, jumps twice and is cheered, each a one-shot on its own source.
#include "platform/Audio.h"
#include "platform/Component.h"

namespace zv {

class J_jaguar : public Component {
  ZV_COMPONENT(J_jaguar)
 public:
  // Set in the scene.
  ClipRef dropClip;
  ClipRef prijokClip;
  ClipRef prijok2Clip;
  ClipRef bravoClip;

  void reflect(Visitor& v) override;

  void PlayDropClip();
  void PlayPrijokClip();
  void PlayPrijok2Clip();
  void PlayBravoClip();
};

}  // namespace zv
