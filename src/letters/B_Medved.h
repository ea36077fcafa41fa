#pragma once
// The B scene's bear: it sets the road moving and stops it (and its own walk), and plays the
// butterfly's flutter and a whoosh on the butterfly's source.
#include <vector>

#include "letters/RepeatingBackground.h"
#include "platform/Animator.h"
#include "platform/Audio.h"
#include "platform/Component.h"

namespace zv {

class B_Medved : public Component {
  ZV_COMPONENT(B_Medved)
 public:
  std::vector<Ref<RepeatingBackground>> massivDorog;
  Ref<AudioSource> babochkaAus;
  ClipRef vjux;

  void StartMove();
  void StopMove();
  void PlayBabochka();
  void PlayVjux();
  void Awake() override;
  void reflect(Visitor& v) override;

 private:
  Ref<Animator> anim;
};

}  // namespace zv
