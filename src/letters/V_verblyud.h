#pragma once
// The V scene's singing camel.
#include "platform/Audio.h"
#include "platform/Component.h"

namespace zv {

class V_verblyud : public Component {
  ZV_COMPONENT(V_verblyud)
 public:
  void Start() override;
  void reflect(Visitor& v) override;

  // Start and stop the source's own clip, the camel's song.
  void PlayPyet();
  void StopPyet();

 private:
  Ref<AudioSource> aus;
};

}  // namespace zv
