#pragma once
// The one-shot sound a letter scene's component plays on its animation's cue. A component, its
// animator and its AudioSource share one object (the animator's events run on that object's
// components), so the source is that object's, looked up when the cue comes; a component whose
// sound comes from another object passes that object's source. No source or no clip: nothing plays.
#include "platform/Audio.h"
#include "platform/Component.h"

namespace zv {

void PlayCue(AudioSource* source, const ClipRef& clip);
void PlayCue(const Component& self, const ClipRef& clip);

}  // namespace zv
