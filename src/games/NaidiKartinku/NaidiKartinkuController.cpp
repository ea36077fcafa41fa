/*
 * Shows a letter and a row of picture cards, and has the player tap the picture whose name begins
 * with it. NachatNovuyuIgru deals a round, NajaliNaRamku takes a tap and starts ObrabotatNajatie,
 * and that reopens the cards, deals the next round or ends the game with PokazatShariki. ujeNajali
 * lets only one of these steps run at a time. massivTekClipov holds the spoken word for each card
 * and has to stay as long as kartochki, since both are indexed by the card's number.
 */
#include "games/NaidiKartinku/NaidiKartinkuController.h"

#include <optional>

#include "catalogue/ImenaKartinok.h"
#include "platform/Learning.h"
#include "platform/Input.h"
#include "platform/Scenes.h"
#include "platform/Time.h"
#include "platform/Tween.h"
#include "shell/VremyaIgri.h"

namespace zv {
namespace {
constexpr int kRaundov = 10;  // rounds of a visit
constexpr Color kJeltyi{1, 0.92156863f, 0.015686275f, 1};
constexpr Color kZelenyi{0, 1, 0, 1};
constexpr Color kKrasnyi{1, 0, 0, 1};
constexpr Color kBelyi{1, 1, 1, 1};

// A clip drawn uniformly from the list; none from an empty list.
ClipRef SluchainyiClip(const std::vector<ClipRef>& clipi) {
  if (clipi.empty()) return nullptr;
  return clipi[static_cast<std::size_t>(Random::Range(0, static_cast<int>(clipi.size())))];
}

// Without a name there is no clip to load, so the card simply has no word.
ClipRef Slovo(const std::optional<std::string>& imya) {
  return imya ? Assets::LoadClip("Sound/" + *imya) : nullptr;
}
}  // namespace

NaidiKartinkuController::NaidiKartinkuController() {
  for (char16_t b = u'A'; b <= u'Z'; ++b) massivBukv.push_back(b);
}

void NaidiKartinkuController::reflect(Visitor& v) {
  v.field("bukvaTransform", bukvaTransform);
  v.field("bukvaText", bukvaText);
  v.field("kartochki", kartochki);
  v.field("ramki", ramki);
  v.field("pravilnieClipi", pravilnieClipi);
  v.field("nePravilnieClipi", nePravilnieClipi);
  v.field("vsepravilno", vsepravilno);
  v.field("avacii", avacii);
  v.field("schetchikText", schetchikText);
  v.field("schetchikObject", schetchikObject);
  v.field("knopkaObnovit", knopkaObnovit);
  v.field("sharik", sharik);
  v.field("sharikiTimeSpawn", sharikiTimeSpawn);
  v.field("schetchik", schetchik);
  v.field("massivBukv", massivBukv);
  v.field("indexMassivBukv", indexMassivBukv);
  v.field("bukvaStartPos", bukvaStartPos);
  v.field("ujeNajali", ujeNajali);
  v.field("pravilnayaKartochka", pravilnayaKartochka);
  v.field("massivTekClipov", massivTekClipov);
  v.field("shirina", shirina);
  v.field("aus", aus);
  v.op("NajaliNaRamku", this, &NaidiKartinkuController::NajaliNaRamku);
  v.op("NajaliObnovit", this, &NaidiKartinkuController::NajaliObnovit);
}

void NaidiKartinkuController::Awake() { aus = gameObject().GetComponent<AudioSource>(); }

// No instruction: the first letter dropping in is the whole invitation.
void NaidiKartinkuController::Start() {
  if (Camera* cam = Camera::main()) shirina = cam->orthographicSize * cam->aspect();
  massivTekClipov.assign(kartochki.size(), nullptr);
  // -1 marks that no round has been dealt yet; NachatNovuyuIgru tests for it to make the first
  // shuffle.
  indexMassivBukv = -1;
  ImenaKartinok::PeremeshatMassivImen();
  StartCoroutine(NachatNovuyuIgru());
}

void NaidiKartinkuController::Update() {
  if (Input::GetKeyDown(Key::Back)) SceneManager::LoadScene(VremyaIgri::Kuda("_Main"));
}

// Starts over by loading the active scene again, so the score and the letters begin afresh with
// new components.
void NaidiKartinkuController::NajaliObnovit() { SceneManager::LoadScene(VremyaIgri::Kuda(SceneManager::ActiveSceneName())); }

void NaidiKartinkuController::PeremeshatMassivBukv() { PeremeshatSattolo(massivBukv); }

void NaidiKartinkuController::Sygrat(const ClipRef& clip) {
  if (AudioSource* a = aus.get()) {
    a->clip = clip;
    a->Play();
  }
}

void NaidiKartinkuController::PokrasitRamku(int indexRamki, Color cvet) {
  if (GameObject* r = Element(ramki, indexRamki))
    if (auto* sr = r->GetComponent<SpriteRenderer>()) sr->SetColor(cvet);
}

Task NaidiKartinkuController::NachatNovuyuIgru() {
  ujeNajali = true;
  const int n = static_cast<int>(massivBukv.size());
  // Has to be noted before the index is advanced, because a first round and a later one at index 0
  // could not be told apart afterwards.
  const bool pervyi = indexMassivBukv == -1;
  indexMassivBukv += 1;
  // With 26 letters the 27th round would ask for index 26, so it starts again at 0 with a new
  // shuffle. Until then no letter comes twice, unless practice chooses the letter instead.
  if (indexMassivBukv == n) {
    indexMassivBukv = 0;
    PeremeshatMassivBukv();
  } else if (pervyi) {
    PeremeshatMassivBukv();
  }
  char16_t bukva = massivBukv[static_cast<std::size_t>(indexMassivBukv)];
  // Practice replaces the letter after the index has moved on, so the plain order continues
  // undisturbed if practice is switched off.
  if (Learning::PractiseHardLetters()) {
    std::string bukvy;
    for (char16_t b : massivBukv)
      if (b >= u'A' && b <= u'Z') bukvy += static_cast<char>(b);
    if (!bukvy.empty()) bukva = static_cast<char16_t>(Learning::DrawPractised(bukvy, static_cast<char>(predBukva)));
  }
  predBukva = bukva;
  Learning::Asked(Learning::Game::NaidiKartinku, static_cast<char>(bukva));

  if (GameObject* b = bukvaTransform.get()) b->SetLocalPosition(bukvaStartPos);
  for (auto& ref : kartochki) {
    if (GameObject* c = ref.get()) {
      Vec3 p = c->localPosition();
      // The cards wait below with their columns kept, so their pictures can be changed before they
      // slide up.
      p.y = -6;
      c->SetLocalPosition(p);
    }
  }

  if (TextMesh* t = bukvaText.get()) t->SetText(std::string(1, static_cast<char>(bukva)));
  if (UIText* t = schetchikText.get()) t->SetText(std::to_string(schetchik) + "/10");

  co_await Wait(0.5f);
  if (GameObject* b = bukvaTransform.get()) Tweens::MoveLocalY(*b, 0, Overshooting(0.5f));

  co_await Wait(0.5f);
  const int kolichestvo = static_cast<int>(kartochki.size());
  // The right card is drawn anew each round, with the upper bound left out: four cards give 0 to
  // 3.
  pravilnayaKartochka = Random::Range(0, kolichestvo);
  massivTekClipov.assign(kartochki.size(), nullptr);
  if (GameObject* c = Element(kartochki, pravilnayaKartochka)) {
    if (auto* sr = c->GetComponent<SpriteRenderer>()) sr->SetSprite(ImenaKartinok::VernutSpritePoBukve(bukva));
    massivTekClipov[static_cast<std::size_t>(pravilnayaKartochka)] = Slovo(ImenaKartinok::VernutImyaSpritePoBukve(bukva));
  }
  for (int i = 0; i < kolichestvo; ++i) {
    GameObject* c = Element(kartochki, i);
    if (i != pravilnayaKartochka) {
      SpriteRef sprite = ImenaKartinok::VernutRandomSprite(bukva);
      if (c)
        if (auto* sr = c->GetComponent<SpriteRenderer>()) sr->SetSprite(sprite);
      // The cursor now stands on the name just shown.
      const auto& imena = ImenaKartinok::massivImenKartinok();
      // Has to be read straight after VernutRandomSprite, because the next call moves the shared
      // cursor and the card would get another picture's word.
      massivTekClipov[static_cast<std::size_t>(i)] =
          Slovo(imena[static_cast<std::size_t>(ImenaKartinok::indexMassivSpritov())]);
    }
    // The cards come in one after another: card 0 at once, card 2 after 1 s, arriving at 1.5 s,
    // just as the wait below ends and taps are let in.
    if (c) Tweens::MoveLocalY(*c, 0, Overshooting(0.5f, static_cast<float>(i) * 0.5f));
  }

  co_await Wait(1.5f);
  ujeNajali = false;
}

// Takes a tap on a card: says the word of its picture, right or wrong, makes the card dip and
// leaves the judging to ObrabotatNajatie.
void NaidiKartinkuController::NajaliNaRamku(int indexRamki) {
  if (ujeNajali) return;
  GameObject* kartochka = Element(kartochki, indexRamki);
  // A binding with a card number the scene does not have is not a tap on a card.
  if (!kartochka) return;
  ujeNajali = true;
  // The index is in range here: Element found a card with this number, and massivTekClipov was
  // sized from kartochki.
  if (AudioSource* a = aus.get()) a->PlayOneShot(massivTekClipov[static_cast<std::size_t>(indexRamki)]);
  // Down to nine tenths of its own scale and back. The way back starts as the way down ends: started
  // at once with a delay it would end the way down before it showed.
  const Vec3 s = kartochka->localScale();
  TweenSpec vniz;
  vniz.duration = 0.2f;
  // The scale is captured from before the dip, so a card at 1 goes to 0.9 and back to exactly 1 in
  // 0.4 s. The Ref covers a card that is gone by then.
  vniz.onComplete = [k = Ref<GameObject>(kartochka), s] {
    TweenSpec nazad;
    nazad.duration = 0.2f;
    if (GameObject* g = k.get()) Tweens::Scale(*g, s, nazad);
  };
  Tweens::Scale(*kartochka, s * 0.9f, vniz);
  if (indexRamki == pravilnayaKartochka) Learning::Right(Learning::Game::NaidiKartinku, static_cast<char>(predBukva));
  else Learning::Wrong(Learning::Game::NaidiKartinku, static_cast<char>(predBukva));
  StartCoroutine(ObrabotatNajatie(indexRamki));
}

// Holds the frame yellow for a second while the word is heard, then colours it by the result and
// waits for the phrase before going on.
Task NaidiKartinkuController::ObrabotatNajatie(int indexRamki) {
  PokrasitRamku(indexRamki, kJeltyi);
  co_await Wait(1.0f);

  const bool pravilno = indexRamki == pravilnayaKartochka;
  PokrasitRamku(indexRamki, pravilno ? kZelenyi : kKrasnyi);
  const ClipRef fraza = SluchainyiClip(pravilno ? pravilnieClipi : nePravilnieClipi);
  Sygrat(fraza);
  co_await Wait(LengthOf(fraza));

  PokrasitRamku(indexRamki, kBelyi);
  if (!pravilno) {
    // After a wrong tap the same letter and cards stay, and the player may try again.
    ujeNajali = false;
    co_return;
  }
  // The game ends when the count passes 10, not when it reaches it: a count of 10 still deals a
  // round, shown as 10/10, and only 11 leads to the balloons.
  schetchik += 1;
  // ujeNajali stays set: the next round clears it once its cards are in, the end never does.
  if (schetchik > kRaundov) StartCoroutine(PokazatShariki());
  else StartCoroutine(NachatNovuyuIgru());
}

Task NaidiKartinkuController::PokazatShariki() {
  VremyaIgri::IgraZakonchena(*this);
  if (AudioSource* a = avacii.get()) a->Play();
  if (GameObject* s = schetchikObject.get()) s->SetActive(false);
  if (GameObject* k = knopkaObnovit.get()) k->SetActive(true);
  // aus still holds the praise that Sygrat set for the last answer, so this pause lasts as long as
  // that phrase while avacii plays.
  co_await Wait(aus ? LengthOf(aus->clip) : 0.0f);

  // The last praise once more.
  if (AudioSource* a = aus.get()) a->Play();
  co_await Wait(aus ? LengthOf(aus->clip) : 0.0f);

  // Follows the repeated praise, because setting a new clip earlier would replace the one being
  // repeated.
  Sygrat(vsepravilno);
  for (int i = 0; i < 20; ++i) {
    const float x = Random::Range(-shirina, shirina);
    if (sharik)
      if (GameObject* obj = Instantiate(sharik, {x, -6, 0})) Destroy(obj, 10.0f);
    // The random gap spreads the twenty balloons out; each is removed 10 s after it appears, so
    // the screen empties by itself.
    co_await Wait(Random::Range(sharikiTimeSpawn.min, sharikiTimeSpawn.max));
  }
}

}  // namespace zv
