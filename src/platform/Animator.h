#pragma once
// Animators: clips of keyframes (scale, position, rotation, alpha of the object or of its children)
// and events that run named operations, played from an animator asset ("Animations/MenuButton" is
// resources/Animations/MenuButton.anim.json; the format is in docs/scene-files.md). A named trigger
// switches to the clip the asset gives for it. Animators advance in the frame's tween phase, after
// the tweens; a missing or broken asset leaves the animator still.
#include <memory>
#include <string>

#include "platform/Component.h"

namespace zv {

struct AnimatorAsset;

class Animator : public Component {
  ZV_COMPONENT(Animator)
 public:
  ~Animator() override;

  // Scene fields: the animator asset's path, and the playback rate (1 is as written).
  std::string controller;
  float speed = 1;

  // Traced as `trigger`. Starts the clip that the asset binds to the trigger, from its beginning;
  // a trigger the asset doesn't know changes nothing.
  void SetTrigger(const std::string& name);
  // Starts the named clip from its beginning; an unknown name stops nothing and starts nothing.
  void Play(const std::string& clip);
  // The clip playing now, empty when none.
  std::string CurrentClip() const;

  void reflect(Visitor& v) override;
  void Awake() override;
  void OnEnable() override;
  void OnDestroy() override;

 private:
  friend struct EngineAccess;
  // Advances the clip to clock `now`, applying its curves and running its events.
  void Advance(double now);
  void StartClip(int index, double at);
  std::shared_ptr<const AnimatorAsset> asset_;
  int clip_ = -1;          // index into the asset's clips, -1 none
  double clipStart_ = 0;   // game clock at which the clip's time 0 is
  double lastTime_ = -1;   // clip time reached at the last advance; events after it are still due
  bool fresh_ = true;      // nothing of the clip applied yet: events at time 0 are due too
  bool entered_ = false;   // the entry clip was started (or passed over for a clip asked earlier)
};

}  // namespace zv
