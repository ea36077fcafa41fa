#pragma once
// The Z scene's zebra: its hooves (the source's own clip) while it gallops, a jump and a whinny.
#include "platform/Assets.h"
#include "platform/Audio.h"
#include "platform/Component.h"

namespace zv {

class Z_zebra : public Component {
  ZV_COMPONENT(Z_zebra)
 public:
  // Set in the scene.
  ClipRef prijokClip;
  ClipRef igogoClip;

  void Start() override;
  void reflect(Visitor& v) override;

  // Start and stop the hooves.
  void PlayTopot();
  void StopTopot();
  // One-shots over the hooves.
  void PlayPrijok();
  void PlayIgogo();

 private:
  Ref<AudioSource> aus;
};

}  // namespace zv
