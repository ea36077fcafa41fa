#pragma once
// The sheep of the S scene: each press starts its next act (coffee, lipstick, perfume) on its
// animator; after the third its collider is off, so that no further press reaches it. The acts'
// sounds, the lipstick tween and the perfume cloud are started by the animations.
#include "platform/Component.h"

namespace zv {

class Animator;
class AudioSource;
class ParticleEffect;
class TweenAnimation;

class Ovca : public Component {
  ZV_COMPONENT(Ovca)
 public:
  // Set in the scene.
  ClipRef drinkCofeClip;
  ClipRef pomadaClip;
  ClipRef duxiClip;
  Ref<ParticleEffect> duxi;     // the perfume cloud
  Ref<TweenAnimation> pomada;   // paints the lips

  void Start() override;
  void reflect(Visitor& v) override;

  void NajaliOvcu();
  void PokrasitGubi();
  void PlayPomada();
  void PlayDuxi();
  void PlayDrinkCofee();

 private:
  void SetAndPlay(const ClipRef& c);

  Ref<Animator> anim;
  Ref<AudioSource> audioSource;
  bool kofeBil = false;
  bool pomadaBila = false;
};

}  // namespace zv
