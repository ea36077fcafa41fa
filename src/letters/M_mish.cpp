/*
 * Three operations share one helper and the source that Start looks up on the object.
 */
#include "letters/M_mish.h"

namespace zv {

void M_mish::reflect(Visitor& v) {
  v.field("ochkiClip", ochkiClip);
  v.field("karandashClip", karandashClip);
  v.field("monetaClip", monetaClip);
  v.op("PlayOchkiClip", this, &M_mish::PlayOchkiClip);
  v.op("PlayKarandashClip", this, &M_mish::PlayKarandashClip);
  v.op("PlayMonetaClip", this, &M_mish::PlayMonetaClip);
}

void M_mish::Start() { audioSource = gameObject().GetComponent<AudioSource>(); }

// Holds the one check for a missing source; a new sound needs just a clip field and an operation
// that calls this.
void M_mish::OneShot(const ClipRef& c) {
  if (AudioSource* a = audioSource.get()) a->PlayOneShot(c);
}

void M_mish::PlayOchkiClip() { OneShot(ochkiClip); }
void M_mish::PlayKarandashClip() { OneShot(karandashClip); }
void M_mish::PlayMonetaClip() { OneShot(monetaClip); }

}  // namespace zv
