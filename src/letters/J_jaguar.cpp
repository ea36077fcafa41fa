/*
 * Gives the jaguar's animation four operations, each handing its own clip to PlayCue. The source
 * is looked up at each call and nothing is kept between calls, so the class needs no Start.
 */
#include "letters/J_jaguar.h"

#include "letters/Cue.h"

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

void J_jaguar::PlayDropClip() { PlayCue(*this, dropClip); }
void J_jaguar::PlayPrijokClip() { PlayCue(*this, prijokClip); }
// A clip of its own, so the two jumps can sound different.
void J_jaguar::PlayPrijok2Clip() { PlayCue(*this, prijok2Clip); }
void J_jaguar::PlayBravoClip() { PlayCue(*this, bravoClip); }

}  // namespace zv
