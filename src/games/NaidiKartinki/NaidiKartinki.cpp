/*
 * Drives the game as a chain of coroutines: NachatNovuyuIgru deals a round and ends, and the
 * frames then report back through PostaviliNaMesto. The third report of a round starts either
 * SostaviliSlovo, which gives the star and deals again, or PokazatShariki after the last round. A
 * picture and its frame are tied together by the same slovo, not by their place on the screen.
 * ujePostaviliNaMesto counts pictures within a round and schetchik counts finished rounds.
 */
#include "games/NaidiKartinki/NaidiKartinki.h"

#include <cstddef>
#include <utility>

#include "catalogue/ImenaKartinok.h"
#include "platform/Input.h"
#include "platform/Learning.h"
#include "platform/Localization.h"
#include "platform/Scenes.h"
#include "platform/Time.h"
#include "platform/Tween.h"
#include "shell/VremyaIgri.h"

namespace zv {
namespace {
constexpr int kRaundov = 8;     // rounds that end the game
constexpr int kNaRaund = 3;     // pictures and frames in a round
constexpr int kSharikov = 20;

}  // namespace

NaidiKartinki::NaidiKartinki() {
  for (char16_t b = u'A'; b <= u'Z'; ++b) massivBukv.push_back(b);
}

void NaidiKartinki::reflect(Visitor& v) {
  v.field("massivClipovBukv", massivClipovBukv);
  v.field("popClip", popClip);
  v.field("magicClip", magicClip);
  v.field("yeeClip", yeeClip);
  v.field("sostavParu", sostavParu);
  v.field("sharik", sharik);
  v.field("sharikiTimeSpawn", sharikiTimeSpawn);
  v.field("massivDragMe", massivDragMe);
  v.field("massivDropMe", massivDropMe);
  v.field("massivRamokBukv", massivRamokBukv);
  v.field("zvezdochki", zvezdochki);
  v.field("ujePostaviliNaMesto", ujePostaviliNaMesto);
  v.field("schetchik", schetchik);
  v.field("aus", aus);
  v.field("shirina", shirina);
  v.field("indexMassivBukv", indexMassivBukv);
  v.field("massivDragMe2", massivDragMe2);
  v.field("massivBukv", massivBukv);
  v.op("PostaviliNaMesto", this, &NaidiKartinki::PostaviliNaMesto);
}

void NaidiKartinki::Start() {
  // Keeps the scene's order of the pictures. massivDragMe is shuffled before every round, while
  // this copy lets them pop in slot by slot.
  massivDragMe2 = massivDragMe;

  // The source's own clip is the English instruction; Russian swaps it.
  aus = gameObject().GetComponent<AudioSource>();
  if (AudioSource* a = aus.get()) {
    if (Localization::Language() == "Russian") a->clip = sostavParu;
    a->PlayDelayed(0.2f);
  }
  if (Camera* cam = Camera::main()) shirina = cam->orthographicSize * cam->aspect();
  // The index is advanced before it is used, so -1 makes the first round begin with letter 0.
  indexMassivBukv = -1;
  ImenaKartinok::PeremeshatMassivImen();
  PeremeshatMassivBukv();
  StartCoroutine(NachatNovuyuIgru());
}

void NaidiKartinki::Update() {
  if (Input::GetKeyDown(Key::Back)) SceneManager::LoadScene(VremyaIgri::Kuda("_Main"));
}

void NaidiKartinki::PeremeshatMassivBukv() { PeremeshatSattolo(massivBukv); }

// Two swaps of three: the pictures' order is rotated against the frames'.
void NaidiKartinki::PeremeshatMassivDragMe() {
  // Each place is swapped with a later one, so no picture keeps the place it had before the call.
  // From a, b, c a first swap with 1 leads to b, c, a, and one with 2 leads to c, a, b. An array
  // of one or none is left as it is.
  const int n = static_cast<int>(massivDragMe.size());
  for (int i = 0; i < 2 && i + 1 < n; ++i) {
    const int j = Random::Range(i + 1, n);
    std::swap(massivDragMe[static_cast<std::size_t>(i)], massivDragMe[static_cast<std::size_t>(j)]);
  }
}

int NaidiKartinki::GetBukvaClipIndex(const std::string& slovo) {
  // The search is in small letters only: "cat" gives 2, while "Cat" gives -1.
  static const std::string alfavit = "abcdefghijklmnopqrstuvwxyz";
  if (slovo.empty()) return -1;
  const auto pos = alfavit.find(slovo[0]);
  return pos == std::string::npos ? -1 : static_cast<int>(pos);
}

namespace {
// Learning is told of capital letters when a round is dealt, so the answers are reported as
// capitals too. An empty name gives 0.
char BukvaSlova(const std::string& slovo) {
  const char b = slovo.empty() ? 0 : slovo[0];
  return b >= 'a' && b <= 'z' ? static_cast<char>(b - 'a' + 'A') : b;
}
}  // namespace

Task NaidiKartinki::NachatNovuyuIgru() {
  ujePostaviliNaMesto = 0;
  PeremeshatMassivDragMe();
  const bool praktika = Learning::PractiseHardLetters();
  std::string bukvyRaunda;
  for (int i = 0; i < kNaRaund; ++i) {
    // Eight rounds of three take 24 of the 26 letters.
    indexMassivBukv = (indexMassivBukv + 1) % static_cast<int>(massivBukv.size());
    char16_t bukva = massivBukv[static_cast<std::size_t>(indexMassivBukv)];
    if (praktika) {
      // Three different letters, none of them one of the last round's.
      std::string bukvy;
      for (char16_t b : massivBukv) {
        const char c = static_cast<char>(b);
        // Leaves out the three letters of the last round and those already taken in this one, so
        // even the third draw has 21 of the 26 to choose from.
        if (b >= u'A' && b <= u'Z' && bukvyRaunda.find(c) == std::string::npos && predBukvy.find(c) == std::string::npos)
          bukvy += c;
      }
      if (!bukvy.empty()) bukva = static_cast<char16_t>(Learning::DrawPractised(bukvy, 0));
    }
    bukvyRaunda += static_cast<char>(bukva);
    Learning::Asked(Learning::Game::NaidiKartinki, static_cast<char>(bukva));
    const std::string slovo = ImenaKartinok::VernutImyaSpritePoBukve(bukva).value_or("");
    // Picture i and frame i get the same name. Because massivDragMe was shuffled above, that
    // picture usually sits in some other slot.
    if (KartinkaDragMe* k = Element(massivDragMe, i)) k->SetSpriteSlovo(slovo);
    if (KartinkaDropMe* d = Element(massivDropMe, i)) d->SetBukvaSlovo(slovo);
    if (GameObject* r = Element(massivRamokBukv, i)) r->SetLocalScale({0, 0, 0});
  }
  // Replaced only after the loop, so all three draws were checked against the previous round.
  predBukvy = bukvyRaunda;
  co_await Wait(0.4f);

  for (int i = 0; i < kNaRaund; ++i) {
    if (GameObject* r = Element(massivRamokBukv, i)) Tweens::Scale(*r, {1, 1, 1}, Overshooting(0.4f));
    if (AudioSource* a = aus.get()) a->PlayOneShot(popClip);
    co_await Wait(0.4f);
  }
  for (int i = 0; i < kNaRaund; ++i) {
    // Uses the unshuffled copy, so the order of appearance gives no hint of which picture belongs
    // to which frame.
    if (KartinkaDragMe* k = Element(massivDragMe2, i)) k->PokazatKartinku();
    if (AudioSource* a = aus.get()) a->PlayOneShot(popClip);
    co_await Wait(0.4f);
  }
}

// Called by a frame after it has settled its picture. It reports the right answer, voices the
// letter and the word, and moves the game on when the round is full.
void NaidiKartinki::PostaviliNaMesto(int dropIndex) {
  KartinkaDropMe* ramka = Element(massivDropMe, dropIndex);
  if (!ramka) return;
  const std::string w = ramka->slovo;
  Learning::Right(Learning::Game::NaidiKartinki, BukvaSlova(w));
  const int bukva = GetBukvaClipIndex(w);
  // Stays null when the name has no small first letter or the list has no clip for it; the delay
  // below is then just 0.1 s.
  ClipRef imyaBukvy = bukva >= 0 && bukva < static_cast<int>(massivClipovBukv.size())
                          ? massivClipovBukv[static_cast<std::size_t>(bukva)]
                          : nullptr;
  AudioSource* a = aus.get();
  if (a) a->PlayOneShot(imyaBukvy);
  // The word begins just after the letter's name, and the picture grows with it.
  const float d = (imyaBukvy ? imyaBukvy->length : 0.0f) + 0.1f;

  if (GameObject* r = Element(massivRamokBukv, dropIndex)) Tweens::Scale(*r, {1.2f, 1.2f, 1.2f}, ThereAndBack(0.4f));
  // A letter's name of 0.6 s gives a delay of 0.7 s, used for both the word and the growing of the
  // picture so that they start together.
  if (a) {
    a->clip = Assets::LoadClip("Sound/" + w);
    a->PlayDelayed(d);
  }
  // The picture is searched for by its name, the same key by which the frame accepted it.
  for (auto& ref : massivDragMe) {
    KartinkaDragMe* k = ref.get();
    if (!k || k->slovo != w) continue;
    Tweens::Scale(k->gameObject(), {1, 1, 1}, ThereAndBack(0.4f, d));
    break;
  }

  ujePostaviliNaMesto += 1;
  // The first two pictures of a round stop here; only the third counts the round as finished.
  if (ujePostaviliNaMesto != kNaRaund) return;
  schetchik += 1;
  // After the eighth round the balloons take the place of SostaviliSlovo, so no ninth round is
  // dealt.
  StartCoroutine(schetchik == kRaundov ? PokazatShariki() : SostaviliSlovo());
}

void NaidiKartinki::NeTudaPostavili(const std::string& slovoKartinki) {
  Learning::Wrong(Learning::Game::NaidiKartinki, BukvaSlova(slovoKartinki));
}

Task NaidiKartinki::SostaviliSlovo() {
  // The last word keeps its delayed start, after its letter's name, as every other word does.
  co_await Wait(1.5f);
  // schetchik has already been raised for this round, hence the minus one: the first round shows
  // star 0.
  if (GameObject* z = Element(zvezdochki, schetchik - 1)) Tweens::Scale(*z, {1, 1, 1}, Overshooting(0.5f));
  if (AudioSource* a = aus.get()) a->PlayOneShot(magicClip);
  co_await Wait(1.0f);
  StartCoroutine(NachatNovuyuIgru());
}

Task NaidiKartinki::PokazatShariki() {
  VremyaIgri::IgraZakonchena(*this);
  co_await Wait(1.0f);
  if (GameObject* z = Element(zvezdochki, kRaundov - 1)) Tweens::Scale(*z, {1, 1, 1}, Overshooting(0.5f));
  if (AudioSource* a = aus.get()) a->PlayOneShot(magicClip);
  co_await Wait(0.8f);
  if (AudioSource* a = aus.get()) a->PlayOneShot(yeeClip);
  // Twenty balloons at the default gaps of 0.2 to 0.4 s take between 4 and 8 s, after which the
  // coroutine ends.
  for (int i = 0; i < kSharikov; ++i) {
    const float x = Random::Range(-shirina, shirina);
    if (sharik)
      if (GameObject* obj = Instantiate(sharik, {x, -6, 0})) Destroy(obj, 10.0f);
    co_await Wait(Random::Range(sharikiTimeSpawn.min, sharikiTimeSpawn.max));
  }
}

}  // namespace zv
