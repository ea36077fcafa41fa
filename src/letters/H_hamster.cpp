/*
 * Offers the animation three operations, each passing its clip to PlayCue, which looks up the
 * source on the hamster's own object at that moment.
 */
#include "letters/H_hamster.h"

#include "letters/Cue.h"

namespace zv {

void H_hamster::reflect(Visitor& v) {
  v.field("cokanie", cokanie);
  v.field("hrumhrum", hrumhrum);
  v.field("ouu", ouu);
  v.op("PlayCokanie", this, &H_hamster::PlayCokanie);
  v.op("PlayHrum", this, &H_hamster::PlayHrum);
  v.op("PlayOuu", this, &H_hamster::PlayOuu);
}

void H_hamster::PlayCokanie() {
  PlayCue(*this, cokanie);
}

void H_hamster::PlayHrum() {
  PlayCue(*this, hrumhrum);
}

void H_hamster::PlayOuu() {
  PlayCue(*this, ouu);
}

}  // namespace zv
