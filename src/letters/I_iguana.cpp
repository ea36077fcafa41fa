/*
 * Plays two sounds on one source: the lick through the source kept by Start, the kick through
 * PlayCue's lookup at each call.
 */
#include "letters/I_iguana.h"

#include "letters/Cue.h"

namespace zv {

void I_iguana::reflect(Visitor& v) {
  v.field("footbal", footbal);
  v.op("PlayLijet", this, &I_iguana::PlayLijet);
  v.op("PlayFootball", this, &I_iguana::PlayFootball);
}

void I_iguana::Start() { aus = gameObject().GetComponent<AudioSource>(); }

// Silent until Start has filled aus.
void I_iguana::PlayLijet() {
  if (AudioSource* a = aus.get()) a->Play();
}

void I_iguana::PlayFootball() {
  PlayCue(*this, footbal);
}

}  // namespace zv
