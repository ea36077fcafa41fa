/*
 * Runs one sitting of the game as a single coroutine, Igra, which deals a round, waits for a tap,
 * answers it and repeats until the tenth right answer. Taps arrive outside that coroutine:
 * NajaliNaRamku only leaves the card's number in najatayaRamka, and ZhdatNajatiya picks it up.
 * ujeNajali locks the cards while a round is dealt and while a tap is answered;
 * ujeNajaliNaKartinku locks the picture separately. Start has to shuffle the names before Igra
 * begins, because the rounds take them in order through indexMassivBukv.
 */
#include "games/NaidiBukvu/NaidiBukvuController.h"

#include <utility>

#include "catalogue/ImenaKartinok.h"
#include "platform/Learning.h"
#include "platform/Input.h"
#include "platform/Localization.h"
#include "platform/Scenes.h"
#include "platform/Time.h"
#include "platform/Tween.h"
#include "shell/VremyaIgri.h"

namespace zv {
namespace {
constexpr int kPobedy = 10;  // right answers that end the game
constexpr Color kJeltyi{1, 0.92156863f, 0.015686275f, 1};
constexpr Color kZelenyi{0, 1, 0, 1};
constexpr Color kKrasnyi{1, 0, 0, 1};
constexpr Color kBelyi{1, 1, 1, 1};

// A phrase drawn uniformly from the list, in the current language; none from an empty list.
ClipRef SluchainayaFraza(const std::vector<std::string>& frazy) {
  if (frazy.empty()) return nullptr;
  return Localization::Clip(frazy[static_cast<std::size_t>(Random::Range(0, static_cast<int>(frazy.size())))]);
}
}  // namespace

// The names are held in this object's own vector, so shuffling and swapping them here leaves the
// order of the catalogue alone.
NaidiBukvuController::NaidiBukvuController() : massivImenKartinok(ImenaKartinok::NachalnyiPoryadok()) {
  for (char16_t b = u'A'; b <= u'Z'; ++b) massivBukv.push_back(b);
}

void NaidiBukvuController::reflect(Visitor& v) {
  v.field("kartinkaTransform", kartinkaTransform);
  v.field("kartochki", kartochki);
  v.field("Bukovki", Bukovki);
  v.field("zvezdochki", zvezdochki);
  v.field("clickClip", clickClip);
  v.field("popClip", popClip);
  v.field("magicClip", magicClip);
  v.field("avaciiClip", avaciiClip);
  v.field("naidiBukvuClip", naidiBukvuClip);
  v.field("massivClipovBukv", massivClipovBukv);
  v.field("pravilnieClipi", pravilnieClipi);
  v.field("nePravilnieClipi", nePravilnieClipi);
  v.field("sharik", sharik);
  v.field("sharikiTimeSpawn", sharikiTimeSpawn);
  v.field("massivBukv", massivBukv);
  v.field("alfavit", alfavit);
  v.field("massivImenKartinok", massivImenKartinok);
  v.field("kartinkaStartPos", kartinkaStartPos);
  v.field("indexMassivBukv", indexMassivBukv);
  v.field("schetchik", schetchik);
  v.field("pravilnayaKartochka", pravilnayaKartochka);
  v.field("tekSlovo", tekSlovo);
  v.field("ujeNajali", ujeNajali);
  v.field("ujeNajaliNaKartinku", ujeNajaliNaKartinku);
  v.field("shirina", shirina);
  v.field("aus", aus);
  v.field("kartinkaSR", kartinkaSR);
  v.op("NajaliNaRamku", this, &NaidiBukvuController::NajaliNaRamku);
  v.op("NajaliNaKartinku", this, &NaidiBukvuController::NajaliNaKartinku);
  v.op("MojnoNajatKartinku", this, &NaidiBukvuController::MojnoNajatKartinku);
}

void NaidiBukvuController::Awake() { aus = gameObject().GetComponent<AudioSource>(); }

void NaidiBukvuController::Start() {
  PeremeshatMassivImen();

  // The sideways reach of the balloons: a size of 5 at an aspect of 1.6 gives 8, and
  // PokazatShariki draws x between -8 and 8. Without a main camera it stays 0 and they rise in the
  // middle.
  if (Camera* cam = Camera::main()) shirina = cam->orthographicSize * cam->aspect();

  // The source's own clip is the English instruction; Russian swaps it.
  if (AudioSource* a = aus.get()) {
    if (Localization::Language() == "Russian") a->clip = naidiBukvuClip;
    a->Play();
  }

  if (GameObject* k = kartinkaTransform.get()) kartinkaSR = k->GetComponent<SpriteRenderer>();
  // The cards are locked from the outset, so a tap made before the first deal has finished is
  // dropped rather than answered.
  ujeNajali = true;
  StartCoroutine(Igra());
}

void NaidiBukvuController::Update() {
  if (Input::GetKeyDown(Key::Back)) SceneManager::LoadScene(VremyaIgri::Kuda("_Main"));
}

void NaidiBukvuController::PeremeshatMassivImen() { PeremeshatSattolo(massivImenKartinok); }

void NaidiBukvuController::PeremeshatMassivBukv() { PeremeshatSattolo(massivBukv); }

// Looks only at names from indexMassivBukv on, so a name already shown cannot come back. It
// gathers their different first letters, lets Learning draw one, and swaps a name of that letter
// into the current slot. At index 3, with the first fitting name at 7, slots 3 and 7 change places
// and the other names stay in order.
void NaidiBukvuController::VybratSlovoDlyaPraktiki() {
  auto bukvaImeni = [](const std::string& imya) {
    // An empty name yields a space, which the A to Z test below rejects.
    const char b = imya.empty() ? ' ' : imya[0];
    return b >= 'a' && b <= 'z' ? static_cast<char>(b - 'a' + 'A') : b;
  };
  const std::size_t ot = static_cast<std::size_t>(indexMassivBukv);
  std::string bukvy;
  for (std::size_t i = ot; i < massivImenKartinok.size(); ++i) {
    const char b = bukvaImeni(massivImenKartinok[i]);
    if (b >= 'A' && b <= 'Z' && bukvy.find(b) == std::string::npos) bukvy += b;
  }
  // With no lettered name left, the shuffled order stands and the round goes on with the name
  // already in the slot.
  if (bukvy.empty()) return;
  const char bukva = Learning::DrawPractised(bukvy, predBukva);
  // The first name of that letter still unshown takes this round's place.
  for (std::size_t i = ot; i < massivImenKartinok.size(); ++i) {
    if (bukvaImeni(massivImenKartinok[i]) != bukva) continue;
    std::swap(massivImenKartinok[ot], massivImenKartinok[i]);
    return;
  }
}

void NaidiBukvuController::Sygrat(const ClipRef& clip) {
  if (AudioSource* a = aus.get()) {
    // The clip stays on the source after it has played; later waits in ObrabotatNajatie and
    // PokazatShariki read its length from there. PlayOneShot leaves it untouched.
    a->clip = clip;
    a->Play();
  }
}

void NaidiBukvuController::SygratOdinRaz(const ClipRef& clip) {
  if (AudioSource* a = aus.get()) a->PlayOneShot(clip);
}

void NaidiBukvuController::PokrasitBukvu(int indexRamki, Color cvet) {
  if (TextMesh* t = Element(Bukovki, indexRamki)) t->SetColor(cvet);
}

Task NaidiBukvuController::Igra() {
  while (schetchik < kPobedy) {
    co_await NachatNovuyuIgru();
    // Taps until the right card: a wrong one is answered and the round stays open.
    bool pravilno = false;
    while (!pravilno) {
      co_await ZhdatNajatiya();
      // Taking the tap also resets it to -1. Left in place, it would make the next ZhdatNajatiya
      // return at once with the same card.
      const int indexRamki = std::exchange(najatayaRamka, -1);
      pravilno = indexRamki == pravilnayaKartochka;
      // NachatNovuyuIgru has already put this round's letter into predBukva, so the answer is
      // credited to the letter being asked.
      if (pravilno) Learning::Right(Learning::Game::NaidiBukvu, predBukva);
      else Learning::Wrong(Learning::Game::NaidiBukvu, predBukva);
      // The answer is awaited in full, so the next round or the next wait cannot start while it is
      // still being spoken.
      co_await ObrabotatNajatie(indexRamki);
    }
  }
  co_await PokazatShariki();
}

Task NaidiBukvuController::ZhdatNajatiya() {
  while (najatayaRamka < 0) co_await NextFrame();
}

Task NaidiBukvuController::NachatNovuyuIgru() {
  ujeNajali = true;
  const int kolichestvoKartochek = static_cast<int>(kartochki.size());

  if (GameObject* k = kartinkaTransform.get()) k->SetLocalPosition(kartinkaStartPos);
  for (auto& ref : kartochki) {
    if (GameObject* c = ref.get()) {
      Vec3 p = c->localPosition();
      // Only y changes: the cards drop below the middle but keep their columns, and later slide
      // back up to 0.
      p.y = -6;
      c->SetLocalPosition(p);
    }
  }

  pravilnayaKartochka = Random::Range(0, kolichestvoKartochek);

  // Has to come before tekSlovo is read, since it works by changing which name stands at
  // indexMassivBukv.
  if (Learning::PractiseHardLetters()) VybratSlovoDlyaPraktiki();
  // Ten rounds at most, so the index stays well inside the 146 names.
  tekSlovo = massivImenKartinok[static_cast<std::size_t>(indexMassivBukv)];
  indexMassivBukv += 1;

  // The step through unsigned char keeps a byte above 127 from turning negative and widening into
  // a wrong character.
  char16_t bukvaRaunda = static_cast<char16_t>(static_cast<unsigned char>(tekSlovo.empty() ? ' ' : tekSlovo[0]));
  if (bukvaRaunda >= u'a' && bukvaRaunda <= u'z') bukvaRaunda = static_cast<char16_t>(bukvaRaunda - u'a' + u'A');
  predBukva = static_cast<char>(bukvaRaunda);
  Learning::Asked(Learning::Game::NaidiBukvu, predBukva);

  // Four different letters: the first ones of the shuffle that are neither the round's letter nor one
  // the word could be heard to begin with, then the round's letter over the right card.
  PeremeshatMassivBukv();
  // Counts the cards filled, not the letters looked at, so a skipped letter leaves no gap. With
  // right card 2, that card first gets a wrong letter like the others and is overwritten after the
  // loop, which leaves three wrong letters among four cards.
  int kartochka = 0;
  for (char16_t b : massivBukv) {
    if (kartochka >= kolichestvoKartochek) break;
    if (b == bukvaRaunda || ImenaKartinok::ZvuchitNaBukvu(tekSlovo, b)) continue;
    if (TextMesh* t = Element(Bukovki, kartochka)) t->SetText(std::string(1, static_cast<char>(b)));
    kartochka += 1;
  }
  if (TextMesh* t = Element(Bukovki, pravilnayaKartochka)) t->SetText(std::string(1, static_cast<char>(bukvaRaunda)));

  if (SpriteRenderer* sr = kartinkaSR.get()) sr->SetSprite(Assets::LoadSprite(tekSlovo));

  // The pauses time the entrance: 0.5 s of rest, 0.5 s for the picture with its pop 0.3 s in, then
  // 0.3 s for each card. Four cards make 2.2 s in all before taps are let in.
  co_await Wait(0.5f);
  if (GameObject* k = kartinkaTransform.get())
    Tweens::MoveLocalY(*k, 0, Overshooting(0.5f));

  co_await Wait(0.3f);
  SygratOdinRaz(popClip);

  co_await Wait(0.2f);
  for (auto& ref : kartochki) {
    if (GameObject* c = ref.get()) Tweens::MoveLocalY(*c, 0, Overshooting(0.4f));
    co_await Wait(0.1f);
    SygratOdinRaz(popClip);
    co_await Wait(0.2f);
  }

  ujeNajali = false;
}

void NaidiBukvuController::NajaliNaRamku(int indexRamki) {
  if (ujeNajali) return;
  GameObject* kartochka = Element(kartochki, indexRamki);
  // A binding with a card number the scene does not have is not a tap on a card.
  if (!kartochka) return;
  // Locked only once the card is known to exist. A lock taken for a bad number would stay, because
  // ZhdatNajatiya would see no tap and nothing would be answered to clear it.
  ujeNajali = true;
  SygratOdinRaz(clickClip);
  Tweens::Scale(*kartochka, {0.9f, 0.9f, 0.9f}, ThereAndBack(0.2f));
  // Answered by the game's sequence in this frame's sequence phase.
  najatayaRamka = indexRamki;
}

// Speaks the letter first and judges after a second, so a right and a wrong tap begin alike. The
// label turns yellow, then green or red, and white again at the end.
Task NaidiBukvuController::ObrabotatNajatie(int indexRamki) {
  PokrasitBukvu(indexRamki, kJeltyi);
  if (TextMesh* t = Element(Bukovki, indexRamki)) {
    // The clip is found by the position of the card's label in alfavit: C stands at 2 and plays
    // massivClipovBukv[2]. An empty label, a character outside alfavit or a list that is too short
    // plays nothing.
    const auto pos = t->text().empty() ? std::string::npos : alfavit.find(t->text()[0]);
    if (pos != std::string::npos && pos < massivClipovBukv.size()) SygratOdinRaz(massivClipovBukv[pos]);
  }
  co_await Wait(1.0f);

  if (indexRamki == pravilnayaKartochka) {
    PokrasitBukvu(indexRamki, kZelenyi);
    const ClipRef slovo = Assets::LoadClip("Sound/" + tekSlovo);
    Sygrat(slovo);
    if (GameObject* k = kartinkaTransform.get())
      Tweens::Scale(*k, {1.4f, 1.4f, 1.4f}, ThereAndBack(0.3f));
    co_await Wait(LengthOf(slovo));

    Sygrat(SluchainayaFraza(pravilnieClipi));
    co_await Wait(LengthOf(slovo));

    // schetchik is raised only further down, so here it still counts the earlier right answers:
    // the first one shows star 0, the tenth star 9.
    if (GameObject* z = Element(zvezdochki, schetchik))
      Tweens::Scale(*z, {1, 1, 1}, Overshooting(0.5f));
    SygratOdinRaz(magicClip);
    co_await Wait(aus ? LengthOf(aus->clip) : 0.0f);

    PokrasitBukvu(indexRamki, kBelyi);
    schetchik += 1;
    // ujeNajali stays set: the next round clears it once its cards are in.
  } else {
    PokrasitBukvu(indexRamki, kKrasnyi);
    const ClipRef fraza = SluchainayaFraza(nePravilnieClipi);
    Sygrat(fraza);
    co_await Wait(LengthOf(fraza));
    PokrasitBukvu(indexRamki, kBelyi);
    // The round stays open with the same picture and letters; Igra goes back to waiting for
    // another tap.
    ujeNajali = false;
  }
}

// Says the word again on request. It has a lock of its own, so the picture can be tapped even
// while the cards are locked.
void NaidiBukvuController::NajaliNaKartinku() {
  if (ujeNajaliNaKartinku) return;
  GameObject* k = kartinkaTransform.get();
  if (!k) return;
  ujeNajaliNaKartinku = true;
  TweenSpec pulsaciya = ThereAndBack(0.3f);
  // The tween may outlast the controller, so the callback holds a Ref and does nothing once that
  // is empty.
  pulsaciya.onComplete = [self = Ref<NaidiBukvuController>(this)] {
    if (self) self->MojnoNajatKartinku();
  };
  Tweens::Scale(*k, {1.4f, 1.4f, 1.4f}, pulsaciya);
  SygratOdinRaz(Assets::LoadClip("Sound/" + tekSlovo));
}

void NaidiBukvuController::MojnoNajatKartinku() {
  // A pulse that ends after the game is won must not unlock the picture again.
  if (schetchik >= kPobedy) return;
  ujeNajaliNaKartinku = false;
}

Task NaidiBukvuController::PokazatShariki() {
  // Locks the picture for good: MojnoNajatKartinku refuses to clear this once the score has
  // reached kPobedy.
  ujeNajaliNaKartinku = true;
  VremyaIgri::IgraZakonchena(*this);
  SygratOdinRaz(avaciiClip);
  co_await Wait(aus ? LengthOf(aus->clip) : 0.0f);

  // The loop has no exit of its own. Each balloon is destroyed after 10 s, which bounds their
  // number: at the default gaps of 0.2 to 0.4 s, roughly 25 to 50 exist at a time.
  for (;;) {
    const float x = Random::Range(-shirina, shirina);
    if (sharik)
      if (GameObject* obj = Instantiate(sharik, {x, -6, 0})) Destroy(obj, 10.0f);
    co_await Wait(Random::Range(sharikiTimeSpawn.min, sharikiTimeSpawn.max));
  }
}

}  // namespace zv
