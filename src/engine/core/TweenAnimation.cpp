/*
 * Turns settings held as plain fields into a running tween. Awake checks them and resolves the
 * ease name to an enum value, leaving the verdict in valid_. Start calls Play when autoPlay is
 * set, and Play is also offered as an op. Play stops at once on a false verdict, then builds a new
 * TweenSpec and picks the Tweens call by property name.
 */
#include "platform/OS.h"
#include "platform/Registry.h"
#include "platform/Rendering.h"
#include "platform/Tween.h"

namespace zv {

void TweenAnimation::reflect(Visitor& v) {
  v.field("target", target);
  v.field("prop", prop);
  v.field("toVector", toVector);
  v.field("toValue", toValue);
  v.field("toColor", toColor);
  v.field("duration", duration);
  v.field("ease", ease);
  v.field("delay", delay);
  v.field("loops", loops);
  v.field("yoyo", yoyo);
  v.field("autoPlay", autoPlay);
  v.op("Play", this, &TweenAnimation::Play);
}

void TweenAnimation::Awake() {
  const std::string where = "TweenAnimation on '" + gameObject().Path() + "': ";
  bool easeKnown = false;
  for (Ease e : {Ease::Default, Ease::Linear, Ease::OutBack, Ease::InBack, Ease::OutSine, Ease::InSine,
                 Ease::InOutSine, Ease::OutQuad})
    if (ease == Tweens::EaseName(e)) {
      // Play reads ease_, so a change to the ease string after Awake has no effect.
      ease_ = e;
      easeKnown = true;
    }
  const bool propKnown = prop == "scale" || prop == "pos" || prop == "posX" || prop == "posY" || prop == "alpha" ||
                         prop == "color";
  if (!propKnown) Debug::Log(where + "unknown prop '" + prop + "' (scale, pos, posX, posY, alpha or color)");
  if (!easeKnown) Debug::Log(where + "unknown ease '" + ease + "'");
  // A loop without end is what Play could never finish; a scene gives a count.
  if (loops < 1) Debug::Log(where + "loops must be 1 or more");
  // Zero passes for both; all four checks run, so one Awake reports each fault it finds.
  const bool timesOk = duration >= 0 && delay >= 0;
  if (!timesOk) Debug::Log(where + "duration and delay must not be negative");
  valid_ = propKnown && easeKnown && loops >= 1 && timesOk;
}

void TweenAnimation::Start() {
  if (autoPlay) Play();
}

void TweenAnimation::Play() {
  if (!valid_) return;
  // An id of 0 means the component's own object. A target that is set but resolves to null ends
  // Play instead of falling back to that object.
  GameObject* o = target.id() ? target.get() : &gameObject();
  if (!o) return;
  TweenSpec s;
  s.duration = duration;
  s.ease = ease_;
  s.delay = delay;
  s.loops = loops;
  s.loopType = yoyo ? LoopType::Yoyo : LoopType::Restart;
  if (prop == "scale") Tweens::Scale(*o, toVector, s);
  else if (prop == "pos") Tweens::MoveLocal(*o, toVector, s);
  else if (prop == "posX") Tweens::MoveLocalX(*o, toValue, s);
  else if (prop == "posY") Tweens::MoveLocalY(*o, toValue, s);
  else if (prop == "alpha") {
    if (auto* r = o->GetComponent<SpriteRenderer>()) Tweens::Alpha(*r, toValue, s);
  } else if (auto* r = o->GetComponent<SpriteRenderer>()) {
    Tweens::Color(*r, toColor, s);
  } else if (auto* t = o->GetComponent<TextMesh>()) {
    Tweens::Color(*t, toColor, s);
  }
}

ZV_REGISTER_COMPONENT(TweenAnimation);

}  // namespace zv
