/*
 * Passes two operations on to the FonMusic instance, looked up at each call so that no reference
 * to it is kept here.
 */
#include "shell/PlayAndPauseFonMusic.h"

#include "shell/FonMusic.h"

namespace zv {

void PlayAndPauseFonMusic::reflect(Visitor& v) {
  v.op("PauseFonMusic", this, &PlayAndPauseFonMusic::PauseFonMusic);
  v.op("UnPauseFonMusic", this, &PlayAndPauseFonMusic::UnPauseFonMusic);
}

void PlayAndPauseFonMusic::PauseFonMusic() {
  if (FonMusic* m = FonMusic::instance.get()) m->PauseFonMusic();
}

void PlayAndPauseFonMusic::UnPauseFonMusic() {
  if (FonMusic* m = FonMusic::instance.get()) m->UnPauseFonMusic();
}

}  // namespace zv
