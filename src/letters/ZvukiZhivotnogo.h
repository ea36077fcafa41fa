#pragma once
// An animal's own sounds in a letter scene (the alligator's chomp, the cat's meow, the duck's quack): each a
// one-shot on the audio source of the component's object, called by the animal's animation on its acting's
// cues and by a press on the animal, with the sound's index as the call's argument.
#include <vector>

#include "platform/Component.h"

namespace zv {

class AudioSource;

class ZvukiZhivotnogo : public Component {
  ZV_COMPONENT(ZvukiZhivotnogo)
 public:
  // Set in the scene.
  std::vector<ClipRef> zvuki;

  void Start() override;
  void reflect(Visitor& v) override;

  // A one-shot of sound `nomer` of `zvuki`; nothing for an index outside it.
  void PlayZvuk(int nomer);

 private:
  Ref<AudioSource> aus;
};

}  // namespace zv
