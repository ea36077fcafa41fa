/*
 * Holds the running tweens and steps them by a clock passed in from outside. Add, Kill and Running
 * work by id, and a tween added during Update is kept apart until that pass is over.
 */
#pragma once
#include <array>
#include <vector>

#include "platform/Audio.h"
#include "platform/Rendering.h"
#include "platform/Tween.h"

namespace zv {

class TweenSystem {
 public:
  enum class Prop { Pos, X, Y, Scale, SpriteColor, TextColor, SpriteAlpha, OutlineColor, OutlineAlpha, Volume };
  TweenId Add(Component* comp, GameObject* obj, Prop prop, std::array<float, 4> to, TweenSpec opts);
  void Kill(TweenId id);
  bool Running(TweenId id) const;
  // Advances every tween to clock `now`.
  void Update(double now);
  void Clear() { tweens_.clear(); }
  std::size_t size() const { return tweens_.size(); }

 private:
  struct Tw {
    TweenId id;
    Ref<GameObject> obj;
    Ref<Component> comp;  // for colour and volume
    Prop prop;
    // Slots the Prop does not use stay zero; from is valid only once begun is set.
    std::array<float, 4> from{}, to{};
    TweenSpec opts;
    double start;  // clock at which it starts moving (after its delay)
    bool begun = false;
    bool done = false;
  };
  bool TargetAlive(const Tw& t) const;
  std::array<float, 4> Read(const Tw& t) const;
  void Write(Tw& t, const std::array<float, 4>& v);
  void Finish(Tw& t);
  std::vector<Tw> tweens_;
  // Tweens added while updating_ is set; Update moves them to tweens_ at its end.
  std::vector<Tw> added_;
  bool updating_ = false;
  TweenId next_ = 1;
};

}  // namespace zv
