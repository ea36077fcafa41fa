/*
 * The component form finds its object's source anew at each call, then uses the null-checked form.
 */
#include "letters/Cue.h"

namespace zv {

void PlayCue(AudioSource* source, const ClipRef& clip) {
  if (source) source->PlayOneShot(clip);
}

void PlayCue(const Component& self, const ClipRef& clip) { PlayCue(self.gameObject().GetComponent<AudioSource>(), clip); }

}  // namespace zv
