#pragma once
// Lets a scene lower and restore the background music, which lives in no scene of its own.
#include "platform/Component.h"

namespace zv {

class PlayAndPauseFonMusic : public Component {
  ZV_COMPONENT(PlayAndPauseFonMusic)
 public:
  void reflect(Visitor& v) override;
  // FonMusic's operations of the same names, on its one instance; nothing while there is none.
  void PauseFonMusic();
  void UnPauseFonMusic();
};

}  // namespace zv
