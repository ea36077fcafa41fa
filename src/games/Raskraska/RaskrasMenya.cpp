#include "games/Raskraska/RaskrasMenya.h"

#include "games/Raskraska/Kartinka.h"
#include "games/Raskraska/KistiController.h"
#include "platform/Tween.h"

namespace zv {
namespace {

TweenSpec Za(float duration) {
  TweenSpec s;
  s.duration = duration;
  return s;
}

Color SAlpha(Color c, float a) {
  c.a = a;
  return c;
}

// The first text among the part's children, nearest first.
TextMesh* PervyiText(const GameObject& o) {
  // Direct children are checked before any deeper level, so a text inside the first child does not
  // win over a second child that is itself a text.
  for (auto& ch : o.children())
    if (auto* t = ch->GetComponent<TextMesh>()) return t;
  for (auto& ch : o.children())
    if (auto* t = PervyiText(*ch)) return t;
  return nullptr;
}

}  // namespace

void RaskrasMenya::reflect(Visitor& v) {
  v.field("indexKartinki", indexKartinki);
  v.field("kistBukva", kistBukva);
  v.field("bukvaTM", bukvaTM);
  v.field("massivSvyazey", massivSvyazey);
  v.field("svoyCvet", svoyCvet);
  v.field("moyCvet", moyCvet);
  v.field("raskrashen", raskrashen);
  v.field("startColor", startColor);
  v.field("sr", sr);
  v.field("colorOutline", colorOutline);
  v.op("RaskrasitObject", this, &RaskrasMenya::RaskrasitObject);
  v.op("Ochistit", this, &RaskrasMenya::Ochistit);
}

void RaskrasMenya::Start() {
  if (!svoyCvet) {
    // The picture this part belongs to: the controller's entry, or the picture it sits in when the
    // controller has none (a picture placed in a scene by hand).
    Kartinka* k = nullptr;
    if (KistiController* c = KistiController::instance.get()) k = c->KartinkaPoIndexu(indexKartinki);
    for (GameObject* o = &gameObject(); !k && o; o = o->parent()) k = o->GetComponent<Kartinka>();
    if (k && kistBukva >= 0 && kistBukva < static_cast<int>(k->massivCvetovKistey.size()))
      moyCvet = k->massivCvetovKistey[static_cast<std::size_t>(kistBukva)];
  }
  // The letter keeps its own look from the picture (dark, with an edge that reads on any part):
  // a letter in its brush's colour would not read on a white part for the pale brushes.
  if (!bukvaTM) bukvaTM = Ref<TextMesh>(PervyiText(gameObject()));
  sr = Ref<SpriteRenderer>(gameObject().GetComponent<SpriteRenderer>());
  colorOutline = Ref<OutlineEffect>(gameObject().GetComponent<OutlineEffect>());
  if (SpriteRenderer* s = sr.get()) startColor = s->color();
  if (vosstanovit) PokazatCvet();
}

void RaskrasMenya::Vosstanovit(bool najata) {
  if (najata) raskrashen = true;
  vosstanovit = true;
  // Already started (a part linked to one restored later in the list): at once.
  if (sr) PokazatCvet();
}

void RaskrasMenya::PokazatCvet() {
  if (SpriteRenderer* s = sr.get()) s->SetColor(moyCvet);
  if (OutlineEffect* o = colorOutline.get()) o->SetColor(SAlpha(o->color(), 0));
  if (TextMesh* t = bukvaTM.get()) t->SetColor(SAlpha(t->color(), 0));
}

void RaskrasMenya::OnPointer(const PointerEvent&) {
  KistiController* c = KistiController::instance.get();
  // Without the brush of this part's letter a press does nothing, silently.
  if (raskrashen || !c || c->tekBukva != kistBukva) return;
  raskrashen = true;
  RaskrasitObject();
  // Linked parts are coloured directly, without following their own links, so two parts may link
  // to each other without a loop. The whole press counts once.
  for (auto& svyaz : massivSvyazey)
    if (RaskrasMenya* m = svyaz.get(); m && m != this) m->RaskrasitObject();
  c->ProveritFinishKartinki(indexKartinki);
}

void RaskrasMenya::RaskrasitObject() {
  if (SpriteRenderer* s = sr.get()) Tweens::Color(*s, moyCvet, Za(0.6f));
  if (OutlineEffect* o = colorOutline.get()) Tweens::Alpha(*o, 0, Za(0.6f));
  if (TextMesh* t = bukvaTM.get()) Tweens::Color(*t, SAlpha(t->color(), 0), Za(0.4f));
}

void RaskrasMenya::Ochistit() {
  if (SpriteRenderer* s = sr.get()) Tweens::Color(*s, startColor, Za(0.6f));
  if (OutlineEffect* o = colorOutline.get()) Tweens::Alpha(*o, 1, Za(0.6f));
  if (TextMesh* t = bukvaTM.get()) Tweens::Color(*t, SAlpha(t->color(), 1), Za(0.3f));
  raskrashen = false;
}

}  // namespace zv
