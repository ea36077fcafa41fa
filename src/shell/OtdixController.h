#pragma once
// The rest screen that comes once the day's play time is up: a calm picture, its words (spoken
// when the language has a clip for them) and the music faded away. Nothing here plays; only the
// grown-ups' button, through the gate, lets play go on today, back at the main menu. Back closes
// the gate when it is open and does nothing else.
#include <string>

#include "platform/Audio.h"
#include "platform/Component.h"

namespace zv {

class OtdixController : public Component {
  ZV_COMPONENT(OtdixController)
 public:
  std::string slova;          // the phrase whose clip says why play stops (set in the scene)
  float skazatCherez = 1.0f;  // seconds from the start to the spoken words

  void Start() override;
  void Update() override;
  void reflect(Visitor& v) override;

  // The grown-ups' button: the gate, with this object as requester.
  void NajaliVzroslye();
  // The gate passed: play goes on today, from the main menu.
  void ProshliControl();

 private:
  Task Skazat();
  bool ujeProshli = false;
};

}  // namespace zv
