#pragma once
// The opening of every letter scene: the letter and then its word are spoken, each swelling on screen
// while it sounds; in Russian one verse takes the place of both, the two swelling at set moments of it.
// Touching the letter or the word (bound in the scene) says it again.
#include "platform/Audio.h"
#include "platform/Component.h"

namespace zv {

class BukvaSlovo : public Component {
  ZV_COMPONENT(BukvaSlovo)
 public:
  // Set in the scene; none has a default.
  ClipRef bukvaClip;
  ClipRef slovoClip;
  ClipRef russianStix;
  float bukvaDelay = 0;
  float slovoDelay = 0;
  Ref<GameObject> bukvaTransform;
  Ref<GameObject> slovoTransform;

  void Awake() override;
  void Start() override;
  void reflect(Visitor& v) override;

  void PlayBukvu();
  void PlaySlovo();
  void UvelichitBukvu();
  void UvelichitSlovo();
  void PlayRussianStix();

 private:
  Task Nachalo();

  Ref<AudioSource> audioSource;
};

}  // namespace zv
