/*
 * Three operations name a clip and one helper plays it on the source found in Start.
 */
#include "letters/Q_quail.h"

#include "platform/Audio.h"

namespace zv {

void Q_quail::reflect(Visitor& v) {
  v.field("stukClip", stukClip);
  v.field("treskClip", treskClip);
  v.field("ptenecClip", ptenecClip);
  v.op("PlayStukClip", this, &Q_quail::PlayStukClip);
  v.op("PlayTreskClip", this, &Q_quail::PlayTreskClip);
  v.op("PlayPtenecClip", this, &Q_quail::PlayPtenecClip);
}

void Q_quail::Start() { aus = gameObject().GetComponent<AudioSource>(); }

void Q_quail::PlayStukClip() { OneShot(stukClip); }
void Q_quail::PlayTreskClip() { OneShot(treskClip); }
void Q_quail::PlayPtenecClip() { OneShot(ptenecClip); }

// The missing-source check sits here for all three sounds; a one-shot leaves the source's own clip
// as it is, so the order of calls does not matter.
void Q_quail::OneShot(const ClipRef& c) {
  if (AudioSource* s = aus.get()) s->PlayOneShot(c);
}

}  // namespace zv
