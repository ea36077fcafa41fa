#pragma once
// The W scene's wolf at the typewriter: typing sounds strictly in turn, the paper (the source's own
// clip) and a thinking "hmm".
#include <cstdint>
#include <vector>

#include "platform/Assets.h"
#include "platform/Audio.h"
#include "platform/Component.h"

namespace zv {

class W_wolf : public Component {
  ZV_COMPONENT(W_wolf)
 public:
  // Set in the scene.
  std::vector<ClipRef> massivClipovPechat;
  ClipRef dumaetClip;

  // The next typing sound; starts at 0 with each visit.
  std::int32_t indexClipa = 0;

  void Start() override;
  void reflect(Visitor& v) override;

  void Pechataet();
  void PlayPaper();
  void PlayDumaet();

 private:
  Ref<AudioSource> aus;
};

}  // namespace zv
