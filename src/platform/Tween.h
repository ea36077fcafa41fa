#pragma once
// Tweens of one value to a target. Each is traced when it starts and does nothing once its target
// is gone. A new tween of the same value on the same target first completes the running one (its
// end value is set and its callback runs), so a pulse always returns to the resting value.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/Component.h"
#include "platform/Math.h"

namespace zv {

class GameObject;
class SpriteRenderer;
class TextMesh;
class OutlineEffect;
class AudioSource;

enum class Ease { Default, Linear, OutBack, InBack, OutSine, InSine, InOutSine, OutQuad };
enum class LoopType { Restart, Yoyo };

struct TweenSpec {
  float duration = 0;
  Ease ease = Ease::Default;
  float delay = 0;
  int loops = 1;  // -1: without end
  LoopType loopType = LoopType::Restart;
  std::function<void()> onComplete{};
};

// The games' two common shapes of a tween: one that overshoots and settles (a thing landing in its
// place), and a pulse there and back to the value it started from.
inline TweenSpec Overshooting(float duration, float delay = 0) {
  TweenSpec s;
  s.duration = duration;
  s.ease = Ease::OutBack;
  s.delay = delay;
  return s;
}
inline TweenSpec ThereAndBack(float duration, float delay = 0) {
  TweenSpec s;
  s.duration = duration;
  s.loops = 2;
  s.loopType = LoopType::Yoyo;
  s.delay = delay;
  return s;
}

using TweenId = std::uint64_t;

namespace Tweens {
TweenId MoveLocal(GameObject& o, Vec3 to, TweenSpec opts);
TweenId MoveLocalX(GameObject& o, float to, TweenSpec opts);
TweenId MoveLocalY(GameObject& o, float to, TweenSpec opts);
TweenId Scale(GameObject& o, Vec3 to, TweenSpec opts);
TweenId Color(SpriteRenderer& r, zv::Color to, TweenSpec opts);
TweenId Color(TextMesh& t, zv::Color to, TweenSpec opts);
TweenId Alpha(SpriteRenderer& r, float to, TweenSpec opts);
TweenId Color(OutlineEffect& o, zv::Color to, TweenSpec opts);
TweenId Alpha(OutlineEffect& o, float to, TweenSpec opts);
TweenId Volume(AudioSource& s, float to, TweenSpec opts);
void Kill(TweenId id);
bool IsRunning(TweenId id);
// The eased fraction for t in 0..1.
float Evaluate(Ease e, float t);
const char* EaseName(Ease e);
}  // namespace Tweens

// A tween set up in a scene: one value of `target` (its own object when none) to a target value,
// started by Play() (an operation for bindings and animation events too) or, with `autoPlay`, when
// the scene starts. `prop`: "scale" and "pos" go to `toVector`, "posX", "posY" and "alpha" (of the
// target's sprite) to `toValue`, "color" (of its sprite, else its text mesh) to `toColor`. `ease` is
// an easing's name as in animator assets. A prop or ease it does not know is reported once, and
// then Play does nothing.
class TweenAnimation : public Component {
  ZV_COMPONENT(TweenAnimation)
 public:
  Ref<GameObject> target;
  std::string prop = "scale";
  Vec3 toVector{1, 1, 1};
  float toValue = 1;
  zv::Color toColor{1, 1, 1, 1};
  float duration = 1;
  std::string ease = "default";
  float delay = 0;
  int loops = 1;
  bool yoyo = false;
  bool autoPlay = false;

  void Play();
  void Awake() override;
  void Start() override;
  void reflect(Visitor& v) override;

 private:
  bool valid_ = false;
  Ease ease_ = Ease::Default;
};

}  // namespace zv
