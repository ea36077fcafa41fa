/*
 * Plays three clips on the one source looked up in Start. Each operation tests that source for
 * itself, so on an object without one the cue passes in silence, and sounds whose cues fall close
 * together overlap.
 */
#include "letters/V_vulture.h"

namespace zv {

void V_vulture::reflect(Visitor& v) {
  v.field("vulcanClip", vulcanClip);
  v.field("izyumClip", izyumClip);
  v.field("hahaClip", hahaClip);
  v.op("PlayVulcanClip", this, &V_vulture::PlayVulcanClip);
  v.op("PlayIzyumClip", this, &V_vulture::PlayIzyumClip);
  v.op("PlayHaHAClip", this, &V_vulture::PlayHaHAClip);
}

void V_vulture::Start() { aus = gameObject().GetComponent<AudioSource>(); }

void V_vulture::PlayVulcanClip() {
  if (AudioSource* a = aus.get()) a->PlayOneShot(vulcanClip);
}

void V_vulture::PlayIzyumClip() {
  if (AudioSource* a = aus.get()) a->PlayOneShot(izyumClip);
}

void V_vulture::PlayHaHAClip() {
  if (AudioSource* a = aus.get()) a->PlayOneShot(hahaClip);
}

}  // namespace zv
