#include "games/SostavSlovo/SostavSlovoConroller.h"

#include <algorithm>
#include <cstddef>

#include "catalogue/ImenaKartinok.h"
#include "games/SostavSlovo/DropMe.h"
#include "platform/Learning.h"
#include "platform/Input.h"
#include "platform/Localization.h"
#include "platform/Scenes.h"
#include "platform/Time.h"
#include "platform/Tween.h"
#include "shell/VremyaIgri.h"

namespace zv {
namespace {
constexpr int kSlov = 10;          // words that end the game
constexpr std::size_t kDlinnoe = 5;  // names this long or longer are not played
// A balloon this far above the top of the view has left it for good.
constexpr float kZaVidom = 2;

std::string Zaglavnymi(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}
}  // namespace

void SostavSlovoConroller::reflect(Visitor& v) {
  v.field("kartinkaTransform", kartinkaTransform);
  v.field("ramki", ramki);
  v.field("bukovkiTransform", bukovkiTransform);
  v.field("bukovkiDragMe", bukovkiDragMe);
  v.field("bukovkiTriFinPos", bukovkiTriFinPos);
  v.field("bukovkiChetireFinPos", bukovkiChetireFinPos);
  v.field("sharik", sharik);
  v.field("massivClipovBukv", massivClipovBukv);
  v.field("popClip", popClip);
  v.field("cartoonPopClip", cartoonPopClip);
  v.field("magicClip", magicClip);
  v.field("yeeClip", yeeClip);
  v.field("sostavSlovoClip", sostavSlovoClip);
  v.field("zvezdochki", zvezdochki);
  v.field("schetchik", schetchik);
  v.field("shirina", shirina);
  v.field("indexMassivSpritov", indexMassivSpritov);
  v.field("kartinkaSR", kartinkaSR);
  v.field("aus", aus);
  v.field("kartinkaStartPos", kartinkaStartPos);
  v.field("triRamkiX", triRamkiX);
  v.field("chetireRamkiX", chetireRamkiX);
  v.field("tekSlovo", tekSlovo);
  v.field("bukvaStartPos", bukvaStartPos);
  v.field("ujePostaviliNaMesto", ujePostaviliNaMesto);
  v.field("ujeNajaliNaKartinku", ujeNajaliNaKartinku);
  v.field("alfavit", alfavit);
  v.op("NajaliNaKartinku", this, &SostavSlovoConroller::NajaliNaKartinku);
  v.op("MojnoNajat", this, &SostavSlovoConroller::MojnoNajat);
}

void SostavSlovoConroller::Start() {
  bukovki.clear();
  for (std::size_t i = 0; i < bukovkiTransform.size(); ++i) {
    Bukovka b;
    b.bukvaTransform = bukovkiTransform[i];
    if (i < bukovkiDragMe.size()) b.bukvaDragMe = bukovkiDragMe[i];
    if (i < bukovkiTriFinPos.size()) b.triFinPos = bukovkiTriFinPos[i];
    if (i < bukovkiChetireFinPos.size()) b.chetireFinPos = bukovkiChetireFinPos[i];
    bukovki.push_back(b);
  }

  if (Camera* cam = Camera::main()) shirina = cam->orthographicSize * cam->aspect();
  indexMassivSpritov = -1;

  // The source's own clip is the English instruction; Russian swaps it.
  aus = gameObject().GetComponent<AudioSource>();
  if (AudioSource* a = aus.get()) {
    if (Localization::Language() == "Russian") a->clip = sostavSlovoClip;
    a->PlayDelayed(0.2f);
  }

  if (GameObject* k = kartinkaTransform.get()) kartinkaSR = k->GetComponent<SpriteRenderer>();
  StartCoroutine(NachatNovuyuIgru());
}

void SostavSlovoConroller::Update() {
  if (Input::GetKeyDown(Key::Back)) SceneManager::LoadScene(VremyaIgri::Kuda("_Main"));
}

void SostavSlovoConroller::VybratSlovo() {
  const std::vector<std::string>& imena = ImenaKartinok::massivImenKartinok();
  const int L = static_cast<int>(imena.size());
  if (L == 0) return;
  indexMassivSpritov += 1;
  if (indexMassivSpritov >= L) indexMassivSpritov = 0;
  // Every pass through the list begins with a fresh order.
  if (indexMassivSpritov == 0) ImenaKartinok::PeremeshatMassivImen();
  // The list has short names, so this ends within one pass; the wrap here does not shuffle.
  for (int propushcheno = 0; propushcheno < L && imena[static_cast<std::size_t>(indexMassivSpritov)].size() >= kDlinnoe;
       ++propushcheno) {
    indexMassivSpritov += 1;
    if (indexMassivSpritov >= L) indexMassivSpritov = 0;
  }
  const std::string& imya = imena[static_cast<std::size_t>(indexMassivSpritov)];
  if (SpriteRenderer* sr = kartinkaSR.get()) sr->SetSprite(Assets::LoadSprite(imya));
  tekSlovo = Zaglavnymi(imya);
}

Task SostavSlovoConroller::NachatNovuyuIgru() {
  ujePostaviliNaMesto = 0;
  VybratSlovo();
  const std::size_t n = std::min(tekSlovo.size(), bukovki.size());
  // Each letter of the word is asked once in it.
  for (std::size_t i = 0; i < n; ++i)
    if (tekSlovo.find(tekSlovo[i]) == i) Learning::Asked(Learning::Game::SostavSlovo, tekSlovo[i]);

  if (GameObject* k = kartinkaTransform.get()) k->SetLocalPosition(kartinkaStartPos);
  for (Bukovka& b : bukovki)
    if (GameObject* o = b.bukvaTransform.get()) o->SetLocalPosition(bukvaStartPos);

  // A cyclic shuffle: in a word without repeated letters no letter keeps its place.
  std::vector<char16_t> a;
  for (std::size_t i = 0; i < n; ++i) a.push_back(static_cast<char16_t>(static_cast<unsigned char>(tekSlovo[i])));
  PeremeshatSattolo(a);

  for (std::size_t i = 0; i < n; ++i) {
    Bukovka& b = bukovki[i];
    if (BukvaDragMe* d = b.bukvaDragMe.get()) {
      if (TextMesh* t = d->textMesh.get()) t->SetText(std::string(1, static_cast<char>(a[i])));
      d->droped = false;
      d->bukva = a[i];
    }
    if (GameObject* r = Element(ramki, i))
      if (DropMe* dm = r->GetComponent<DropMe>()) {
        dm->bukva = static_cast<char16_t>(static_cast<unsigned char>(tekSlovo[i]));
        dm->droped = false;
      }
  }
  co_await Wait(0.5f);

  if (GameObject* k = kartinkaTransform.get()) Tweens::MoveLocalY(*k, 0, Overshooting(0.5f));
  if (AudioSource* s = aus.get()) s->PlayOneShot(cartoonPopClip);
  co_await Wait(0.5f);

  if (GameObject* chetvertaya = Element(ramki, 3)) chetvertaya->SetActive(ramki.size() == n);
  const std::vector<float>& xy = n == 3 ? triRamkiX : chetireRamkiX;
  for (std::size_t i = 0; i < n && i < xy.size(); ++i) {
    if (GameObject* r = Element(ramki, i)) {
      TweenSpec s;
      s.duration = 0.2f;
      s.delay = 0.2f * static_cast<float>(i);
      const TweenId sdvig = Tweens::MoveLocalX(*r, xy[i], s);
      if (DropMe* dm = r->GetComponent<DropMe>()) dm->Sdvigaetsya(xy[i], sdvig);
    }
  }
  for (std::size_t i = 0; i < n; ++i) {
    Bukovka& b = bukovki[i];
    const Vec3 mesto = n == 3 ? b.triFinPos : b.chetireFinPos;
    if (GameObject* o = b.bukvaTransform.get()) {
      const TweenId prilet = Tweens::MoveLocal(*o, mesto, Overshooting(0.5f));
      if (BukvaDragMe* d = b.bukvaDragMe.get()) d->Priletaet(mesto, prilet);
    }
    if (AudioSource* s = aus.get()) s->PlayOneShot(popClip);
    co_await Wait(0.3f);
  }
}

void SostavSlovoConroller::NeTudaPostavili(char16_t bukva) {
  if (bukva < 128) Learning::Wrong(Learning::Game::SostavSlovo, static_cast<char>(bukva));
}

void SostavSlovoConroller::PostaviliNaMesto(char16_t bukva) {
  if (bukva < 128) Learning::Right(Learning::Game::SostavSlovo, static_cast<char>(bukva));
  const auto pos = alfavit.find(static_cast<char>(bukva));
  if (pos != std::string::npos && pos < massivClipovBukv.size())
    if (AudioSource* s = aus.get()) s->PlayOneShot(massivClipovBukv[pos]);
  ujePostaviliNaMesto += 1;
  if (ujePostaviliNaMesto != static_cast<int>(tekSlovo.size())) return;
  schetchik += 1;
  StartCoroutine(schetchik >= kSlov ? PokazatShariki() : SostaviliSlovo());
}

// The word is spoken while the picture grows and shrinks back within its length. A missing word
// takes no time: the game goes on.
void SostavSlovoConroller::SkazatSlovo(bool mojnoNajatPotom) {
  const ClipRef slovo = Assets::LoadClip("Sound/" + tekSlovo);
  if (AudioSource* a = aus.get()) {
    a->clip = slovo;
    a->Play();
  }
  ujeNajaliNaKartinku = true;
  if (GameObject* k = kartinkaTransform.get()) {
    TweenSpec s;
    s.duration = LengthOf(slovo) / 2;
    s.loops = 2;
    s.loopType = LoopType::Yoyo;
    Tweens::Scale(*k, {1.4f, 1.4f, 1.4f}, s);
  }
  if (mojnoNajatPotom) Invoke([this] { MojnoNajat(); }, LengthOf(slovo));
}

Task SostavSlovoConroller::SostaviliSlovo() {
  co_await Wait(0.8f);
  SkazatSlovo(true);
  co_await Wait(DlinaSlova() + 0.2f);
  if (GameObject* z = Element(zvezdochki, static_cast<std::size_t>(schetchik - 1))) Tweens::Scale(*z, {1, 1, 1}, Overshooting(0.5f));
  if (AudioSource* s = aus.get()) s->PlayOneShot(magicClip);
  co_await Wait(0.2f);
  StartCoroutine(NachatNovuyuIgru());
}

Task SostavSlovoConroller::PokazatShariki() {
  VremyaIgri::IgraZakonchena(*this);
  // The picture takes no more taps in this visit.
  ujeNajaliNaKartinku = true;
  co_await Wait(0.8f);
  SkazatSlovo(false);
  co_await Wait(DlinaSlova() + 0.2f);
  if (GameObject* z = Element(zvezdochki, kSlov - 1)) Tweens::Scale(*z, {1, 1, 1}, Overshooting(0.5f));
  if (AudioSource* s = aus.get()) s->PlayOneShot(magicClip);
  co_await Wait(0.2f);
  if (AudioSource* a = aus.get()) {
    a->clip = yeeClip;
    a->Play();
  }
  // A balloon every half second for as long as the child watches; those that have risen out of the
  // view are removed, so that only the few in sight are alive.
  for (;;) {
    UbratUletevshie();
    const float x = Random::Range(1 - shirina, shirina - 1);
    if (sharik)
      if (GameObject* obj = Instantiate(sharik, {x, -6, 0})) shariki.emplace_back(obj);
    co_await Wait(0.5f);
  }
}

void SostavSlovoConroller::UbratUletevshie() {
  Camera* cam = Camera::main();
  const float verh = cam ? cam->gameObject().WorldPosition().y + cam->orthographicSize : 5.0f;
  std::erase_if(shariki, [verh](Ref<GameObject>& s) {
    GameObject* o = s.get();
    if (!o) return true;  // burst by a touch
    if (o->WorldPosition().y <= verh + kZaVidom) return false;
    Destroy(o);
    return true;
  });
}

// A plain float for the wait: GCC 12 can destroy a clip handle made as a temporary inside a co_await twice.
float SostavSlovoConroller::DlinaSlova() const {
  const AudioSource* a = aus.get();
  return a ? LengthOf(a->clip) : 0.0f;
}

int SostavSlovoConroller::JivyeShariki() const {
  return static_cast<int>(std::count_if(shariki.begin(), shariki.end(), [](const Ref<GameObject>& s) { return s.get() != nullptr; }));
}

void SostavSlovoConroller::NajaliNaKartinku() {
  if (ujeNajaliNaKartinku) return;
  SkazatSlovo(true);
}

void SostavSlovoConroller::MojnoNajat() {
  // The delayed call of the last word must not unlock the picture once the game is won.
  if (schetchik >= kSlov) return;
  ujeNajaliNaKartinku = false;
}

}  // namespace zv
