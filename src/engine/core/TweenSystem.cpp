/*
 * Moves object and component values from where they are to a target over time. The Tweens entry
 * points at the end pair each target with a Prop and hand it to Add, which first ends a running
 * tween of the same value and then queues the new one. Update, given the clock, turns elapsed time
 * into an eased fraction and writes the blend. Read and Write are the only places that know how a
 * Prop maps to an object, and both carry values as four floats, whatever the width.
 */
#include "engine/core/TweenSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Internals.h"
#include "engine/core/Trace.h"

namespace zv {
namespace {
// Slack for clock comparisons, so that rounding in summed frame times neither starts nor ends a
// tween a frame late.
constexpr double kEps = Engine::kClockEps;
const char* PropName(TweenSystem::Prop p) {
  switch (p) {
    case TweenSystem::Prop::Pos: return "pos";
    case TweenSystem::Prop::X: return "x";
    case TweenSystem::Prop::Y: return "y";
    case TweenSystem::Prop::Scale: return "scale";
    case TweenSystem::Prop::SpriteColor:
    case TweenSystem::Prop::TextColor: return "color";
    case TweenSystem::Prop::SpriteAlpha: return "alpha";
    case TweenSystem::Prop::OutlineColor: return "outlineColor";
    case TweenSystem::Prop::OutlineAlpha: return "outlineAlpha";
    case TweenSystem::Prop::Volume: return "volume";
  }
  return "?";
}
// How many of the four floats a Prop uses; the trace line picks its number, vector or colour form
// by it.
int Width(TweenSystem::Prop p) {
  switch (p) {
    case TweenSystem::Prop::Pos:
    case TweenSystem::Prop::Scale: return 3;
    case TweenSystem::Prop::SpriteColor:
    case TweenSystem::Prop::TextColor:
    case TweenSystem::Prop::OutlineColor: return 4;
    default: return 1;
  }
}
}  // namespace

// Maps 0..1 to eased progress, with 0 giving 0 and 1 giving 1. The Back eases leave that range on
// the way: at t = 0.5 OutBack gives about 1.088 and InBack about -0.088. Default is the same curve
// as OutQuad, 0.75 at the halfway point.
float Tweens::Evaluate(Ease e, float t) {
  constexpr float c1 = 1.70158f, c3 = c1 + 1;
  switch (e) {
    case Ease::Linear: return t;
    case Ease::OutBack: return 1 + c3 * std::pow(t - 1, 3.f) + c1 * std::pow(t - 1, 2.f);
    case Ease::InBack: return c3 * t * t * t - c1 * t * t;
    case Ease::OutSine: return std::sin(t * kPi / 2);
    case Ease::InSine: return 1 - std::cos(t * kPi / 2);
    case Ease::InOutSine: return -(std::cos(kPi * t) - 1) / 2;
    case Ease::Default:
    case Ease::OutQuad: return 1 - (1 - t) * (1 - t);
  }
  return t;
}

const char* Tweens::EaseName(Ease e) {
  switch (e) {
    case Ease::Default: return "default";
    case Ease::Linear: return "linear";
    case Ease::OutBack: return "outBack";
    case Ease::InBack: return "inBack";
    case Ease::OutSine: return "outSine";
    case Ease::InSine: return "inSine";
    case Ease::InOutSine: return "inOutSine";
    case Ease::OutQuad: return "outQuad";
  }
  return "?";
}

// A tween made with a component lives as long as that component; the others follow the object. The
// id is tested first so that a component that has gone is not taken for a tween that had none.
bool TweenSystem::TargetAlive(const Tw& t) const {
  if (t.comp.id()) return static_cast<bool>(t.comp);
  return static_cast<bool>(t.obj);
}

// Unused slots are zero, so Update can blend all four without asking for the width. The casts rely
// on Add having been given the component type that belongs to the Prop, and callers check
// TargetAlive first.
std::array<float, 4> TweenSystem::Read(const Tw& t) const {
  switch (t.prop) {
    case Prop::Pos: { auto p = t.obj->localPosition(); return {p.x, p.y, p.z, 0}; }
    case Prop::X: return {t.obj->localPosition().x, 0, 0, 0};
    case Prop::Y: return {t.obj->localPosition().y, 0, 0, 0};
    case Prop::Scale: { auto s = t.obj->localScale(); return {s.x, s.y, s.z, 0}; }
    case Prop::SpriteColor: { auto c = static_cast<SpriteRenderer*>(t.comp.get())->color(); return {c.r, c.g, c.b, c.a}; }
    case Prop::TextColor: { auto c = static_cast<TextMesh*>(t.comp.get())->color(); return {c.r, c.g, c.b, c.a}; }
    case Prop::SpriteAlpha: return {static_cast<SpriteRenderer*>(t.comp.get())->color().a, 0, 0, 0};
    case Prop::OutlineColor: { auto c = static_cast<OutlineEffect*>(t.comp.get())->color(); return {c.r, c.g, c.b, c.a}; }
    case Prop::OutlineAlpha: return {static_cast<OutlineEffect*>(t.comp.get())->color().a, 0, 0, 0};
    case Prop::Volume: return {static_cast<AudioSource*>(t.comp.get())->volume, 0, 0, 0};
  }
  return {};
}

void TweenSystem::Write(Tw& t, const std::array<float, 4>& v) {
  switch (t.prop) {
    case Prop::Pos: t.obj->SetLocalPosition({v[0], v[1], v[2]}); break;
    // The position is read afresh and one axis replaced, so X and Y tweens on one object can run
    // together without undoing each other.
    case Prop::X: { auto p = t.obj->localPosition(); p.x = v[0]; t.obj->SetLocalPosition(p); break; }
    case Prop::Y: { auto p = t.obj->localPosition(); p.y = v[0]; t.obj->SetLocalPosition(p); break; }
    case Prop::Scale: t.obj->SetLocalScale({v[0], v[1], v[2]}); break;
    case Prop::SpriteColor: EngineAccess::SetColorDirect(*static_cast<SpriteRenderer*>(t.comp.get()), {v[0], v[1], v[2], v[3]}); break;
    case Prop::TextColor: EngineAccess::SetColorDirect(*static_cast<TextMesh*>(t.comp.get()), {v[0], v[1], v[2], v[3]}); break;
    case Prop::SpriteAlpha: {
      auto* r = static_cast<SpriteRenderer*>(t.comp.get());
      // Likewise only alpha changes; red, green and blue stay as they are at this moment.
      auto c = r->color();
      c.a = v[0];
      EngineAccess::SetColorDirect(*r, c);
      break;
    }
    case Prop::OutlineColor: EngineAccess::SetColorDirect(*static_cast<OutlineEffect*>(t.comp.get()), {v[0], v[1], v[2], v[3]}); break;
    case Prop::OutlineAlpha: {
      auto* o = static_cast<OutlineEffect*>(t.comp.get());
      auto c = o->color();
      c.a = v[0];
      EngineAccess::SetColorDirect(*o, c);
      break;
    }
    case Prop::Volume: static_cast<AudioSource*>(t.comp.get())->SetVolume(v[0]); break;
  }
}

// Ends a tween at its resting value and runs its callback. With the target gone, it ends without
// either.
void TweenSystem::Finish(Tw& t) {
  if (t.done) return;
  // Marked before the callback runs, so that anything the callback does finds this tween ended and
  // cannot finish it twice.
  t.done = true;
  if (!TargetAlive(t)) return;
  // A tween ended during its delay has no start value yet, and a yoyo may need one to rest at.
  if (!t.begun) {
    t.from = Read(t);
    t.begun = true;
  }
  // An even number of yoyo passes ends where it began: with loops = 2 it goes out and back, so
  // from is written; with loops = 3 it ends at to. Endless tweens (loops of 0 or less) end at to.
  bool back = t.opts.loopType == LoopType::Yoyo && t.opts.loops > 0 && t.opts.loops % 2 == 0;
  Write(t, back ? t.from : t.to);
  if (t.opts.onComplete) {
    // Moved to a local so that the function outlives the tween's slot if the callback changes the
    // lists.
    auto cb = std::move(t.opts.onComplete);
    cb();
  }
}

TweenId TweenSystem::Add(Component* comp, GameObject* obj, Prop prop, std::array<float, 4> to, TweenSpec opts) {
  // 0 means no tween was made; ids count up from 1.
  if (!obj || !obj->Alive()) return 0;
  Tw t;
  t.id = next_++;
  t.obj = Ref<GameObject>(obj);
  t.comp = Ref<Component>(comp);
  t.prop = prop;
  t.to = to;
  t.opts = std::move(opts);
  double now = Engine::Get().now();
  t.start = now + t.opts.delay;

  if (prop == Prop::Volume) {
    trace::Line("volume").Str("src", obj->Path()).Int("id", static_cast<long long>(obj->GetInstanceId()))
        .Num("to", to[0]).Num("dur", t.opts.duration);
  } else {
    trace::Line line("tween");
    line.Obj(*obj).Str("prop", PropName(prop));
    int w = Width(prop);
    if (w == 1) line.Num("to", to[0]);
    else if (w == 3) line.Vec("to", {to[0], to[1], to[2]});
    else line.Rgba("to", {to[0], to[1], to[2], to[3]});
    line.Num("dur", t.opts.duration).Str("ease", Tweens::EaseName(t.opts.ease)).Int("loops", t.opts.loops)
        .Num("delay", t.opts.delay);
  }

  // One tween per value: the running one ends first, so that the value comes back to rest.
  auto same = [&](const Tw& o) {
    // Only the same Prop on the same object and component matches, so tweens of X and Pos, or of a
    // sprite's colour and its alpha, run side by side and the one later in the list writes last.
    return !o.done && o.prop == prop && o.obj.id() == t.obj.id() && o.comp == t.comp;
  };
  for (auto* list : {&tweens_, &added_})
    for (auto& o : *list)
      if (same(o)) Finish(o);

  // Read after the old tween has ended: a scale yoyo from 1 cut off at 1.1 is first put back to 1,
  // and the new one starts from there. A delayed tween reads its start value in Update, once the
  // delay is over.
  if (t.opts.delay <= 0) {
    t.from = Read(t);
    t.begun = true;
  }
  // The id is copied out before the move. During Update the new tween waits in added_, because
  // growing tweens_ would invalidate the reference the loop holds.
  TweenId id = t.id;
  (updating_ ? added_ : tweens_).push_back(std::move(t));
  return id;
}

// Stops the tween where it is: no final value is written and onComplete does not run. Update
// removes the entry later.
void TweenSystem::Kill(TweenId id) {
  for (auto* list : {&tweens_, &added_})
    for (auto& t : *list)
      if (t.id == id) t.done = true;
}

bool TweenSystem::Running(TweenId id) const {
  for (auto* list : {&tweens_, &added_})
    for (auto& t : *list)
      if (t.id == id) return !t.done;
  return false;
}

// Ended tweens are only marked inside the loop and erased after it, so indexes stay valid while
// callbacks run.
void TweenSystem::Update(double now) {
  updating_ = true;
  for (std::size_t i = 0; i < tweens_.size(); ++i) {
    Tw& t = tweens_[i];
    if (t.done) continue;
    if (!TargetAlive(t)) {
      t.done = true;
      continue;
    }
    double elapsed = now - t.start;
    if (elapsed < -kEps) continue;
    // A start a hair after this frame's clock is this frame's: at 0, not a loop before it (which
    // would show the end value for a frame).
    elapsed = std::max(elapsed, 0.0);
    if (!t.begun) {
      t.from = Read(t);
      t.begun = true;
    }
    double dur = t.opts.duration;
    int loops = t.opts.loops;
    // A tween without duration goes straight to its end. With loops above 0 the end is at dur *
    // loops, so 0.5 s with 2 loops finishes at 1 s, less the slack; otherwise it runs until
    // killed, replaced or its target goes.
    if (dur <= 0 || (loops > 0 && elapsed >= dur * loops - kEps)) {
      // Finished through a local copy, with the slot marked first: an onComplete that adds a tween
      // of the same value then finds nothing running to end, and Running already says false for
      // this id.
      Tw copy = std::move(t);
      t.done = true;
      Finish(copy);
      continue;
    }
    // With dur = 0.5 and elapsed = 0.8, loopIndex is 1, local 0.3 and frac 0.6. A yoyo runs odd
    // passes backward, so frac becomes 0.4; other loop types start again from the beginning.
    double loopIndex = std::floor(elapsed / dur);
    double local = elapsed - loopIndex * dur;
    float frac = static_cast<float>(local / dur);
    bool backward = t.opts.loopType == LoopType::Yoyo && static_cast<long long>(loopIndex) % 2 == 1;
    if (backward) frac = 1 - frac;
    float e = Tweens::Evaluate(t.opts.ease, frac);
    std::array<float, 4> v{};
    for (int k = 0; k < 4; ++k) v[k] = Lerp(t.from[k], t.to[k], e);
    Write(t, v);
  }
  // Cleared before the waiting tweens join, after the erase; they get their first step at the next
  // Update.
  updating_ = false;
  tweens_.erase(std::remove_if(tweens_.begin(), tweens_.end(), [](const Tw& t) { return t.done; }), tweens_.end());
  for (auto& t : added_) tweens_.push_back(std::move(t));
  added_.clear();
}

// The platform's entry points.
namespace {
TweenSystem& Sys() { return Engine::Get().tweens(); }
}  // namespace
TweenId Tweens::MoveLocal(GameObject& o, Vec3 to, TweenSpec s) {
  // Transform tweens pass no component, so the object alone decides whether they live.
  return Sys().Add(nullptr, &o, TweenSystem::Prop::Pos, {to.x, to.y, to.z, 0}, std::move(s));
}
TweenId Tweens::MoveLocalX(GameObject& o, float to, TweenSpec s) {
  return Sys().Add(nullptr, &o, TweenSystem::Prop::X, {to, 0, 0, 0}, std::move(s));
}
TweenId Tweens::MoveLocalY(GameObject& o, float to, TweenSpec s) {
  return Sys().Add(nullptr, &o, TweenSystem::Prop::Y, {to, 0, 0, 0}, std::move(s));
}
TweenId Tweens::Scale(GameObject& o, Vec3 to, TweenSpec s) {
  return Sys().Add(nullptr, &o, TweenSystem::Prop::Scale, {to.x, to.y, to.z, 0}, std::move(s));
}
// The parameter needs zv:: because inside Tweens the name Color means these functions.
TweenId Tweens::Color(SpriteRenderer& r, zv::Color c, TweenSpec s) {
  return Sys().Add(&r, &r.gameObject(), TweenSystem::Prop::SpriteColor, {c.r, c.g, c.b, c.a}, std::move(s));
}
TweenId Tweens::Color(TextMesh& t, zv::Color c, TweenSpec s) {
  return Sys().Add(&t, &t.gameObject(), TweenSystem::Prop::TextColor, {c.r, c.g, c.b, c.a}, std::move(s));
}
TweenId Tweens::Color(OutlineEffect& o, zv::Color c, TweenSpec s) {
  return Sys().Add(&o, &o.gameObject(), TweenSystem::Prop::OutlineColor, {c.r, c.g, c.b, c.a}, std::move(s));
}
TweenId Tweens::Alpha(OutlineEffect& o, float a, TweenSpec s) {
  return Sys().Add(&o, &o.gameObject(), TweenSystem::Prop::OutlineAlpha, {a, 0, 0, 0}, std::move(s));
}
// The alpha travels in the first slot, where Read and Write expect it, not in the fourth as in a
// colour.
TweenId Tweens::Alpha(SpriteRenderer& r, float a, TweenSpec s) {
  return Sys().Add(&r, &r.gameObject(), TweenSystem::Prop::SpriteAlpha, {a, 0, 0, 0}, std::move(s));
}
TweenId Tweens::Volume(AudioSource& src, float v, TweenSpec s) {
  return Sys().Add(&src, &src.gameObject(), TweenSystem::Prop::Volume, {v, 0, 0, 0}, std::move(s));
}
void Tweens::Kill(TweenId id) { Sys().Kill(id); }
bool Tweens::IsRunning(TweenId id) { return Sys().Running(id); }
}  // namespace zv
