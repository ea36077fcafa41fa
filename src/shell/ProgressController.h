#pragma once
// The settings window's progress page: the 26 letters coloured by how well the child knows each
// (from "not met yet" to "knows it well", the learning record's levels), a letter's numbers per game
// when it is tapped, the play time of today and of the six days before as bars, and "start again",
// which forgets the record once a grown-up has confirmed it. Back closes the confirmation first,
// then the page.
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Rendering.h"

namespace zv {

class ProgressController : public Component {
  ZV_COMPONENT(ProgressController)
 public:
  // Set in the scene.
  Ref<GameObject> fonImage;  // the page's backdrop
  Ref<GameObject> okno;      // the page: inactive and at scale 0 while closed
  Ref<GameObject> setka;     // the letters' tiles, children named "A" to "Z", each with a child "Letter"
  std::vector<Color> cveta;  // the tiles' colour for each level, "not met yet" first
  Ref<GameObject> vybor;     // the ring behind the tapped letter
  Ref<TextMesh> bukvaText;   // the tapped letter and its level
  // The table of the tapped letter: the games' names, then a column per number.
  Ref<TextMesh> igryText;
  Ref<TextMesh> zadanoText;
  Ref<TextMesh> vernoText;
  Ref<TextMesh> oshibkiText;
  Ref<GameObject> shapka;  // the numbers' column heads, shown with a letter
  std::vector<Ref<GameObject>> stolbiki;  // the seven days' bars, six days ago first, today last
  std::vector<Ref<TextMesh>> minuty;      // the minutes over each bar
  std::vector<Ref<TextMesh>> dni;         // the weekday under each bar
  Ref<TextMesh> vremyaText;               // today's and the week's totals
  float stolbikOsnova = -2.1f;            // the bars' foot, local to their parent
  float stolbikVysota = 1.7f;             // the tallest bar
  Ref<GameObject> knopkaZanovo;           // the "start again" button
  Ref<GameObject> podtverjdenie;          // "start again?" with yes and no, in the button's place while asked

  void Update() override;
  void OnDestroy() override;
  void reflect(Visitor& v) override;

  void PokazatProgress();
  void NajaliZakrit();
  void OnCompleteClose();
  void NajaliNaBukvu(int indexBukvi);
  void NajaliNachatZanovo();
  void NajaliDa();
  void NajaliNet();

 private:
  void Zapolnit();
  void ZapolnitBukvu();
  void ZapolnitVremya();
  // The question "start again?" shown in the button's place (true), or the button again.
  void Sprosit(bool da);
  int tekBukva = -1;  // the tapped letter, 0 for A; -1: none yet
};

}  // namespace zv
