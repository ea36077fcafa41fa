#pragma once
// The H scene's hamster: three sounds that its animation plays at the moments it clinks, crunches
// and exclaims, all as one-shots on the source the scene names.
#include "platform/Audio.h"
#include "platform/Component.h"

namespace zv {

class H_hamster : public Component {
  ZV_COMPONENT(H_hamster)
 public:
  // Set in the scene.
  ClipRef cokanie;
  ClipRef hrumhrum;
  ClipRef ouu;

  void reflect(Visitor& v) override;

  void PlayCokanie();
  void PlayHrum();
  void PlayOuu();
};

}  // namespace zv
