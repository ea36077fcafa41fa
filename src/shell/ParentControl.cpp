/*
 * Asks one sum at a time and tells the requester when it is solved. PokazatParentControl stores
 * the requester, opens the window and calls NoviVopros; a button's AnimButton then starts
 * ObrabotatNajatie, which shows the choice, judges it and either sends the message and closes or
 * builds a new question. These steps share the numbers, the right button's index and the press
 * lock ujeNajali. Closing takes two steps: NajaliZakrit triggers the animation, and SpryatOkoshko
 * switches the window off.
 */
#include "shell/ParentControl.h"

#include <utility>

#include "platform/Time.h"
#include "platform/Tween.h"
#include "shell/WindowStack.h"

namespace zv {
namespace {
constexpr float kShowAnswer = 0.5f;  // the chosen answer stands uncoloured
constexpr float kJudge = 0.6f;       // then green or red
constexpr float kFlatten = 0.1f;     // each half of the squash after a wrong answer
constexpr float kPress = 0.1f;       // each half of the pressed button's pulse

// "{0}", "{1}" and "{2}" of the template replaced by the three parts, everything else kept.
std::string Fill(const std::string& format, const std::string (&parts)[3]) {
  std::string out;
  for (std::size_t i = 0; i < format.size(); ++i) {
    // The length test comes first, so a brace near the end is copied as plain text. The parts 17,
    // - and 3 turn "{0}{1}{2}=" into "17-3=".
    if (format[i] == '{' && i + 2 < format.size() && format[i + 2] == '}' && format[i + 1] >= '0' && format[i + 1] <= '2') {
      out += parts[format[i + 1] - '0'];
      i += 2;
    } else {
      out += format[i];
    }
  }
  return out;
}
}  // namespace

Ref<ParentControl> ParentControl::instance;

void ParentControl::reflect(Visitor& v) {
  v.field("okoshko", okoshko);
  v.field("voprosText", voprosText);
  v.field("massivOtvetov", massivOtvetov);
  v.field("massivKnopok", massivKnopok);
  v.field("popClip", popClip);
  v.field("voprosFormat", voprosFormat);
  v.op("AnimButton", this, &ParentControl::AnimButton);
  v.op("NajaliZakrit", this, &ParentControl::NajaliZakrit);
  v.op("SpryatOkoshko", this, &ParentControl::SpryatOkoshko);
}

void ParentControl::Awake() {
  // The first gate stays; a later one removes its whole object.
  if (instance && instance.get() != this) {
    Destroy(&gameObject());
    return;
  }
  instance = Ref<ParentControl>(this);
}

void ParentControl::OnDestroy() {
  // A duplicate being destroyed must not clear the first gate's reference.
  if (instance.get() == this) instance = nullptr;
  WindowStack::Closed(this);
}

void ParentControl::Update() { WindowStack::Back(); }

void ParentControl::Start() {
  anim = Ref<Animator>(gameObject().GetComponent<Animator>());
  aus = Ref<AudioSource>(gameObject().GetComponent<AudioSource>());
}

void ParentControl::PokazatParentControl(GameObject* pTarget) {
  targetObject = Ref<GameObject>(pTarget);
  // A right answer leaves the lock on, so each showing has to release it.
  ujeNajali = false;
  if (GameObject* o = okoshko.get()) o->SetActive(true);
  WindowStack::Opened(this, [self = Ref<ParentControl>(this)] {
    if (ParentControl* g = self.get()) g->NajaliZakrit();
  });
  if (Animator* a = anim.get()) a->SetTrigger("pokazat");
  if (AudioSource* s = aus.get()) s->PlayOneShot(popClip);
  NoviVopros();
}

std::string ParentControl::Primer() const { return std::to_string(chislo1) + Operator() + std::to_string(chislo2); }

void ParentControl::NoviVopros() {
  otvet = Random::Range(12, 20);
  // Answers 12 to 14 become subtractions: 14 comes from 16-2 up to 19-5. Answers 15 to 19 become
  // additions: 15 is 12+3, 13+2 or 14+1. The upper bound of Range is exclusive, so the second
  // number is at least 1.
  if (otvet < 15) {
    chislo1 = Random::Range(16, 20);
    chislo2 = chislo1 - otvet;
  } else {
    chislo1 = Random::Range(12, otvet);
    chislo2 = otvet - chislo1;
  }
  const std::string parts[3] = {std::to_string(chislo1), Operator(), std::to_string(chislo2)};
  if (TextMesh* t = voprosText.get()) t->SetText(Fill(voprosFormat, parts));
  pravilnayaKnopka = Random::Range(0, 3);
  PeremeshatMassivVariantov();
  std::size_t cursor = 0;
  for (std::size_t i = 0; i < massivOtvetov.size(); ++i) {
    TextMesh* label = massivOtvetov[i].get();
    if (static_cast<int>(i) == pravilnayaKnopka) {
      if (label) label->SetText(std::to_string(otvet));
      continue;
    }
    // The answer occurs once in the list, so one step past it is enough, and the wrong labels
    // differ from it and from each other. With answer 17 on button 0 and a list starting 14, 17,
    // 12, the buttons read 17, 14, 12.
    if (cursor < massivVariantov.size() && massivVariantov[cursor] == otvet) ++cursor;
    if (cursor >= massivVariantov.size()) break;
    if (label) label->SetText(std::to_string(massivVariantov[cursor]));
    ++cursor;
  }
}

void ParentControl::PeremeshatMassivVariantov() {
  const int n = static_cast<int>(massivVariantov.size());
  // Each place swaps with a later one, so the range is never empty and the list keeps the same
  // nine numbers.
  for (int i = 0; i < n - 1; ++i) std::swap(massivVariantov[i], massivVariantov[Random::Range(i + 1, n)]);
}

void ParentControl::AnimButton(int nomerKnopki) {
  if (ujeNajali) return;
  if (nomerKnopki < 0 || nomerKnopki >= static_cast<int>(massivOtvetov.size())) return;
  ujeNajali = true;
  if (AudioSource* s = aus.get()) s->Play();
  if (nomerKnopki < static_cast<int>(massivKnopok.size()))
    if (GameObject* k = massivKnopok[nomerKnopki].get()) {
      TweenSpec pulse;
      pulse.duration = kPress;
      pulse.loops = 2;
      pulse.loopType = LoopType::Yoyo;
      Tweens::Scale(*k, k->localScale() * 0.9f, pulse);
    }
  StartCoroutine(ObrabotatNajatie(nomerKnopki));
}

Task ParentControl::ObrabotatNajatie(int nomerKnopki) {
  std::string chosen;
  if (TextMesh* label = massivOtvetov[nomerKnopki].get()) chosen = label->text();
  if (TextMesh* t = voprosText.get()) t->SetText(Primer() + "=" + chosen);
  co_await Wait(kShowAnswer);
  const bool right = nomerKnopki == pravilnayaKnopka;
  if (TextMesh* t = voprosText.get()) t->SetText(Primer() + (right ? "=<#8BC53FFF>" : "=<color=red>") + chosen + "</color>");
  co_await Wait(kJudge);
  if (right) {
    // Kept: the requester may close this gate's scene on the message.
    Ref<GameObject> target = targetObject;
    if (GameObject* o = target.get()) o->SendMessage("ProshliControl");
    NajaliZakrit();
    co_return;
  }
  TweenSpec flat;
  flat.duration = kFlatten;
  flat.loops = 2;
  flat.loopType = LoopType::Yoyo;
  if (TextMesh* t = voprosText.get()) Tweens::Scale(t->gameObject(), {1, 0, 1}, flat);
  for (auto& k : massivKnopok)
    if (GameObject* o = k.get()) Tweens::Scale(*o, {0, 1, 1}, flat);
  // This wait ends when the line and buttons are flat, so the question changes unseen; presses
  // count again only after the second half has unfolded them.
  co_await Wait(kFlatten);
  NoviVopros();
  co_await Wait(kFlatten);
  ujeNajali = false;
}

void ParentControl::NajaliZakrit() {
  WindowStack::Closed(this);
  if (Animator* a = anim.get()) a->SetTrigger("skrit");
}

void ParentControl::SpryatOkoshko() {
  if (GameObject* o = okoshko.get()) o->SetActive(false);
}

}  // namespace zv
