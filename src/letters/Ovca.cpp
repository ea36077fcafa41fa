/*
 * Steps through three acts on successive presses, keeping its place in two flags. The press sends
 * just an animator trigger; sounds and effects wait for the separate operations, which share one
 * audio source.
 */
#include "letters/Ovca.h"

#include "platform/Animator.h"
#include "platform/Audio.h"
#include "platform/Physics.h"
#include "platform/Rendering.h"
#include "platform/Tween.h"

namespace zv {

void Ovca::reflect(Visitor& v) {
  v.field("drinkCofeClip", drinkCofeClip);
  v.field("pomadaClip", pomadaClip);
  v.field("duxiClip", duxiClip);
  v.field("duxi", duxi);
  v.field("pomada", pomada);
  v.op("NajaliOvcu", this, &Ovca::NajaliOvcu);
  v.op("PokrasitGubi", this, &Ovca::PokrasitGubi);
  v.op("PlayPomada", this, &Ovca::PlayPomada);
  v.op("PlayDuxi", this, &Ovca::PlayDuxi);
  v.op("PlayDrinkCofee", this, &Ovca::PlayDrinkCofee);
}

void Ovca::Start() {
  anim = gameObject().GetComponent<Animator>();
  audioSource = gameObject().GetComponent<AudioSource>();
}

void Ovca::NajaliOvcu() {
  Animator* a = anim.get();
  // Press one finds both flags false and sends "kofe", press two sends "pomada", and press three
  // finds both true and sends "duxi".
  if (!kofeBil) {
    if (a) a->SetTrigger("kofe");
    // Set even when there is no animator, so the order of acts depends on presses alone.
    kofeBil = true;
  } else if (!pomadaBila) {
    if (a) a->SetTrigger("pomada");
    pomadaBila = true;
  } else {
    if (a) a->SetTrigger("duxi");
    // The perfume is the last act: the sheep takes no more presses in this visit.
    if (auto* c = gameObject().GetComponent<Collider2D>()) c->SetEnabled(false);
  }
}

void Ovca::PokrasitGubi() {
  if (TweenAnimation* t = pomada.get()) t->Play();
  PlayPomada();
}

void Ovca::PlayPomada() { SetAndPlay(pomadaClip); }

void Ovca::PlayDuxi() {
  if (ParticleEffect* p = duxi.get()) p->Play();
  SetAndPlay(duxiClip);
}

void Ovca::PlayDrinkCofee() { SetAndPlay(drinkCofeClip); }

void Ovca::SetAndPlay(const ClipRef& c) {
  AudioSource* s = audioSource.get();
  if (!s) return;
  // The clip goes on the source itself, so a new act's sound replaces the previous one instead of
  // mixing with it as a one-shot would.
  s->clip = c;
  s->Play();
}

}  // namespace zv
