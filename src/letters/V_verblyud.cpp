/*
 * Controls the song through the source found in Start, which must run before either operation;
 * without a source both calls do nothing.
 */
#include "letters/V_verblyud.h"

namespace zv {

void V_verblyud::reflect(Visitor& v) {
  v.op("PlayPyet", this, &V_verblyud::PlayPyet);
  v.op("StopPyet", this, &V_verblyud::StopPyet);
}

void V_verblyud::Start() { aus = gameObject().GetComponent<AudioSource>(); }

void V_verblyud::PlayPyet() {
  if (AudioSource* a = aus.get()) a->Play();
}

void V_verblyud::StopPyet() {
  if (AudioSource* a = aus.get()) a->Stop();
}

}  // namespace zv
