/*
 * Four operations each pass their own clip to one helper, which plays it on the source found in
 * Start.
 */
#include "letters/J_jaguar.h"

namespace zv {

void J_jaguar::reflect(Visitor& v) {
  v.field("dropClip", dropClip);
  v.field("prijokClip", prijokClip);
  v.field("prijok2Clip", prijok2Clip);
  v.field("bravoClip", bravoClip);
  v.op("PlayDropClip", this, &J_jaguar::PlayDropClip);
  v.op("PlayPrijokClip", this, &J_jaguar::PlayPrijokClip);
  v.op("PlayPrijok2Clip", this, &J_jaguar::PlayPrijok2Clip);
  v.op("PlayBravoClip", this, &J_jaguar::PlayBravoClip);
}

void J_jaguar::Start() { aus = gameObject().GetComponent<AudioSource>(); }

// The source is tested here for all four callers, so an object without one stays silent; being
// one-shots, sounds that follow closely overlap instead of cutting each other off.
void J_jaguar::OneShot(const ClipRef& c) {
  if (AudioSource* a = aus.get()) a->PlayOneShot(c);
}

void J_jaguar::PlayDropClip() { OneShot(dropClip); }
void J_jaguar::PlayPrijokClip() { OneShot(prijokClip); }
void J_jaguar::PlayPrijok2Clip() { OneShot(prijok2Clip); }
void J_jaguar::PlayBravoClip() { OneShot(bravoClip); }

}  // namespace zv
