#pragma once
// The opening of every letter scene: the letter and then its word are spoken, each swelling on screen
// while it sounds; in Russian one verse takes the place of both, the two swelling at set moments of it.
// Touching the letter or the word (bound in the scene) says it again.
//
// A scene names only its letter: the clips, the verse's moments and the word are the letter's row of
// strings/verses.json, and the previous and next letters are its neighbours in the scene list (the
// first letter's previous is the last, and the last's next the first).
#include <string>

#include "platform/Audio.h"
#include "platform/Component.h"

namespace zv {

class BukvaSlovo : public Component {
  ZV_COMPONENT(BukvaSlovo)
 public:
  // Set in the scene: "A" to "Z".
  std::string letter;
  // The scene's Next button has a click of its own that goes on (through a loading screen): the
  // list's next letter is not put on it.
  bool nextIsOwn = false;
  // Set in the prefab.
  Ref<GameObject> bukvaTransform;
  Ref<GameObject> slovoTransform;
  Ref<GameObject> prevButton;
  Ref<GameObject> nextButton;

  // From the letter's verse (empty or 0 when the file has no row for it, which is logged).
  ClipRef bukvaClip;
  ClipRef slovoClip;
  ClipRef russianStix;
  float bukvaDelay = 0;
  float slovoDelay = 0;
  std::string word;

  void Foresee() override;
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
  void ReadVerse();
  void PlaceNeighbours();

  Ref<AudioSource> audioSource;
};

}  // namespace zv
