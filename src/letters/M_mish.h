#pragma once
// The M scene's mouse: glasses, a pencil and a coin, each a one-shot on its own source.
#include "platform/Audio.h"
#include "platform/Component.h"

namespace zv {

class M_mish : public Component {
  ZV_COMPONENT(M_mish)
 public:
  // Set in the scene.
  ClipRef ochkiClip;
  ClipRef karandashClip;
  ClipRef monetaClip;

  void reflect(Visitor& v) override;

  void PlayOchkiClip();
  void PlayKarandashClip();
  void PlayMonetaClip();
};

}  // namespace zv
