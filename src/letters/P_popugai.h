#pragma once
// The P scene's parrot: it says the scene's word after the child, in its own higher voice (the pitch
// of its source), and its wings swish as it flaps; both one-shots, called by its animation.
#include "platform/Component.h"

namespace zv {

class AudioSource;

class P_popugai : public Component {
  ZV_COMPONENT(P_popugai)
 public:
  // Set in the scene.
  ClipRef slovoClip;
  ClipRef mahClip;

  void reflect(Visitor& v) override;

  void PovtoritSlovo();
  void PlayMah();
};

}  // namespace zv
