/*
 * Runs the colouring book from Start to the applause. Next and back both go through
 * SmenitKartinku, which holds isMoving from the tap until NextMoveLevel ends the slide, so one
 * change finishes before another begins. The pictures live in massivKartinok, where tekKartinka
 * and predKartinka mark the incoming and the outgoing one. NajaliKist puts the chosen brush in
 * tekBukva, and the parts compare it with their own brush number when pressed. A successful press
 * comes back through ProveritFinishKartinki, which stores the page and then counts the press in a
 * coroutine.
 */
#include "games/Raskraska/KistiController.h"

#include <algorithm>
#include <cctype>

#include "games/Raskraska/RaskrasMenya.h"
#include "platform/Learning.h"
#include "platform/Input.h"
#include "platform/Localization.h"
#include "platform/Scenes.h"
#include "platform/Settings.h"
#include "platform/Tween.h"
#include "shell/VremyaIgri.h"

namespace zv {
namespace {

TweenSpec Za(float duration, Ease ease = Ease::Default, float delay = 0) {
  TweenSpec s;
  s.duration = duration;
  s.ease = ease;
  s.delay = delay;
  return s;
}

void SetLocalY(GameObject& o, float y) {
  Vec3 p = o.localPosition();
  p.y = y;
  o.SetLocalPosition(p);
}

// Every part under a picture, active or not, in tree order: the order of a stored page.
void VseChasti(GameObject& o, std::vector<Ref<RaskrasMenya>>& out) {
  if (auto* m = o.GetComponent<RaskrasMenya>()) out.emplace_back(m);
  for (auto& ch : o.children()) VseChasti(*ch, out);
}

// Every active part under a picture, in tree order.
void KajdayaChast(GameObject& o, std::vector<GameObject*>& out) {
  // An inactive object ends the walk for its whole subtree, since nothing under it can be active
  // in the hierarchy.
  if (!o.activeInHierarchy()) return;
  if (o.GetComponent<RaskrasMenya>()) out.push_back(&o);
  for (auto& ch : o.children()) KajdayaChast(*ch, out);
}

}  // namespace

Ref<KistiController> KistiController::instance;

void KistiController::reflect(Visitor& v) {
  v.field("tekBukva", tekBukva);
  v.field("winEffect", winEffect);
  v.field("konteynerKartinok", konteynerKartinok);
  v.field("aplodismenti", aplodismenti);
  v.field("raskrashen", raskrashen);
  v.field("btnClick", btnClick);
  v.field("raskrasClip", raskrasClip);
  v.field("massivKlipovBukv", massivKlipovBukv);
  v.field("massivKistey", massivKistey);
  v.field("massivTextovKistey", massivTextovKistey);
  v.field("massivKartinok", massivKartinok);
  v.field("tekKartinka", tekKartinka);
  v.field("spacing", spacing);
  v.field("kistVisota", kistVisota);
  v.field("predVibranKist", predVibranKist);
  v.field("alfavit", alfavit);
  v.field("aus", aus);
  v.field("cam", cam);
  v.field("shirina", shirina);
  v.field("isMoving", isMoving);
  v.field("predKartinka", predKartinka);
  v.field("kistStartPos", kistStartPos);
  v.field("bilStart", bilStart);
  v.op("NajaliKist", this, &KistiController::NajaliKist);
  v.op("NextButtonClick", this, &KistiController::NextButtonClick);
  v.op("BackButtonClick", this, &KistiController::BackButtonClick);
  v.op("ObnovitClick", this, &KistiController::ObnovitClick);
  v.op("ProveritFinish", this, &KistiController::ProveritFinish);
  v.op("NextMoveLevel", this, &KistiController::NextMoveLevel);
  v.op("RasstavitKisti", this, &KistiController::RasstavitKisti);
}

void KistiController::Awake() {
  // The first controller to wake keeps the place; a later one does not replace it.
  if (!instance) instance = Ref<KistiController>(this);
}

void KistiController::OnDestroy() {
  // Only the registered controller clears the reference, so destroying another one leaves the
  // parts with a working instance.
  if (instance.get() == this) instance = nullptr;
}

void KistiController::Start() {
  cam = Ref<Camera>(Camera::main());
  // orthographicSize is half the view's height, so this is the full width: size 5 at aspect 1.6
  // gives 16.
  if (Camera* c = cam.get()) shirina = 2 * c->orthographicSize * c->aspect();
  // Half the width plus 1 puts the waiting brushes past the right edge: x = 9 for a view 16 wide.
  kistStartPos = {shirina * 0.5f + 1, 0, 0};

  // The source's own clip is the English instruction; Russian swaps it.
  aus = Ref<AudioSource>(gameObject().GetComponent<AudioSource>());
  if (AudioSource* a = aus.get()) {
    if (Localization::Language() == "Russian") a->clip = raskrasClip;
    a->PlayDelayed(0.2f);
  }

  // Next from the last picture wraps to the first, silently this once.
  tekKartinka = static_cast<int>(massivKartinok.size()) - 1;
  NextButtonClick();
}

void KistiController::Update() {
  if (Input::GetKeyDown(Key::Back)) SceneManager::LoadScene(VremyaIgri::Kuda("_Main"));
}

Kartinka* KistiController::KartinkaPoIndexu(int indexKartinki) const { return Element(massivKartinok, indexKartinki); }

void KistiController::OpustitKist() {
  Tweens::Kill(podnyatieKisti);
  if (GameObject* k = predVibranKist.get()) SetLocalY(*k, 0);
  // With no brush remembered, the next tap speaks its letter even if it is on the same brush.
  predVibranKist = nullptr;
}

void KistiController::NextButtonClick() { SmenitKartinku(+1); }

void KistiController::BackButtonClick() { SmenitKartinku(-1); }

// One step through the list, +1 or -1, wrapping at both ends: the incoming picture slides in from
// the side it comes from, the one it replaces leaves by the other.
void KistiController::SmenitKartinku(int shag) {
  const int n = static_cast<int>(massivKartinok.size());
  // A tap during a slide is dropped; accepting it would overwrite predKartinka before
  // NextMoveLevel has hidden that picture.
  if (isMoving || n == 0) return;
  isMoving = true;

  if (shag < 0 || bilStart) {
    if (AudioSource* a = aus.get()) a->PlayOneShot(btnClick);
  }
  bilStart = true;

  // The brushes are about to change letter and colour, so the old choice must not colour parts of
  // the new picture.
  tekBukva = -1;
  OpustitKist();

  // Saved before the step, for the slide out and for hiding afterwards. With 26 pictures, 25 + 1
  // wraps to 0 and 0 - 1 wraps to 25; with a single picture both indexes end up equal.
  predKartinka = tekKartinka;
  tekKartinka += shag;
  if (tekKartinka >= n) tekKartinka = 0;
  if (tekKartinka < 0) tekKartinka = n - 1;

  // A reference to the list entry itself: assigning to it below keeps the new picture in the list,
  // so later visits reuse the object with its colouring. Index 2 loads "Kartinka_C".
  auto& vhod = massivKartinok[static_cast<std::size_t>(tekKartinka)];
  if (!vhod && tekKartinka < static_cast<int>(alfavit.size())) {
    const PrefabRef shablon = Assets::LoadPrefab("Kartinka_" + alfavit.substr(static_cast<std::size_t>(tekKartinka), 1));
    if (shablon) {
      if (GameObject* obj = Instantiate(shablon, {shirina + 3, 0, 0}, 0, konteynerKartinok.get())) {
        Kartinka* k = obj->GetComponent<Kartinka>();
        // A template without its record still shows, as a picture without brushes.
        if (!k) k = obj->AddComponent<Kartinka>();
        vhod = Ref<Kartinka>(k);
        VosstanovitStranicu(*k, tekKartinka);
      }
    }
  }

  // Both places lie well outside the view: for a width of 16 they are 19 and -19, while a view
  // centred on 0 ends at 8 and -8.
  const float sSprava = shirina + 3, sSleva = -3 - shirina;
  if (Kartinka* k = vhod.get()) {
    GameObject& o = k->gameObject();
    // Placed anew on each change, because a reused picture may have left by the other side.
    o.SetLocalPosition({shag > 0 ? sSprava : sSleva, 0, 0});
    o.SetActive(true);
    TweenSpec s = Za(0.5f);
    s.onComplete = [self = Ref<KistiController>(this)] {
      if (self) self->NextMoveLevel();
    };
    Tweens::MoveLocalX(o, 0, s);
  } else {
    // Nothing slides in (its template is missing): the change still ends when a slide would.
    Invoke([this] { NextMoveLevel(); }, 0.5f);
  }
  // With only one picture the old and the new are the same object, and a slide out would fight the
  // slide in.
  if (predKartinka != tekKartinka)
    if (Kartinka* pred = Element(massivKartinok, predKartinka)) Tweens::MoveLocalX(pred->gameObject(), shag > 0 ? sSleva : sSprava, Za(0.5f));

  if (Kartinka* k = vhod.get()) {
    const int cveta = static_cast<int>(k->massivCvetovKistey.size());
    // Colours decide how many brushes are dressed. A word shorter than the colour list leaves the
    // rest blank: "CAT" with four colours gives C, A, T and an empty text.
    for (int i = 0; i < cveta; ++i) {
      if (TextMesh* t = Element(massivTextovKistey, i))
        t->SetText(i < static_cast<int>(k->slovo.size()) ? k->slovo.substr(static_cast<std::size_t>(i), 1) : std::string());
      if (GameObject* kist = Element(massivKistey, i))
        if (auto* sr = kist->GetComponent<SpriteRenderer>()) sr->SetColor(k->massivCvetovKistey[static_cast<std::size_t>(i)]);
    }
  }
  RasstavitKisti();
}

void KistiController::NextMoveLevel() {
  isMoving = false;
  // The picture is hidden only after its slide out; when both indexes are equal it is the one on
  // show and must stay active.
  if (predKartinka != tekKartinka)
    if (Kartinka* pred = Element(massivKartinok, predKartinka)) pred->gameObject().SetActive(false);
}

void KistiController::RasstavitKisti() {
  for (TweenId t : rasstanovkaKistey) Tweens::Kill(t);
  rasstanovkaKistey.clear();
  // All brushes go back, not just the ones needed now, since the previous picture may have used
  // more.
  for (auto& ref : massivKistey)
    if (GameObject* k = ref.get()) k->SetLocalPosition(kistStartPos);
  const Kartinka* k = Element(massivKartinok, tekKartinka);
  const int n = k ? static_cast<int>(k->massivCvetovKistey.size()) : 0;
  for (int i = 0; i < static_cast<int>(massivKistey.size()); ++i)
    if (GameObject* kist = Element(massivKistey, i)) kist->SetActive(i < n);
  if (n == 0) return;
  // Half the row's length less half a brush, which is the distance from the row's centre to the
  // first brush's centre. For three brushes with the default sizes: (0.88 * 3 + 0.42 * 2) * 0.5 -
  // 0.44 = 1.3, so they stand at -1.3, 0 and 1.3.
  const float h = (kistVisota * n + (spacing - kistVisota) * (n - 1)) * 0.5f - kistVisota * 0.5f;
  // The delays grow by 0.2 s, so the brushes arrive one after another; the third starts at 0.6 s
  // and stops at 1.0 s.
  for (int i = 0; i < n; ++i)
    if (GameObject* kist = Element(massivKistey, i))
      rasstanovkaKistey.push_back(Tweens::MoveLocalX(*kist, spacing * i - h, Za(0.4f, Ease::OutSine, 0.2f * (i + 1))));
}

void KistiController::NajaliKist(int indexKisti) {
  GameObject* kist = Element(massivKistey, indexKisti);
  // A binding with a brush number the scene does not have is not a brush.
  if (!kist) return;
  tekBukva = indexKisti;
  // Tapping the brush that is already up neither lowers it nor repeats its letter.
  if (predVibranKist.get() != kist) {
    if (GameObject* pred = predVibranKist.get()) Tweens::MoveLocalY(*pred, 0, Za(0.5f));
    const Kartinka* k = Element(massivKartinok, tekKartinka);
    if (k && indexKisti < static_cast<int>(k->slovo.size())) {
      // The clip is found by the letter's place in alfavit, not by the brush number: C uses clip 2
      // on whichever brush it stands. A letter without a place or a clip stays silent.
      const auto pos = alfavit.find(k->slovo[static_cast<std::size_t>(indexKisti)]);
      if (pos != std::string::npos && pos < massivKlipovBukv.size())
        if (AudioSource* a = aus.get()) a->PlayOneShot(massivKlipovBukv[pos]);
    }
  }
  podnyatieKisti = Tweens::MoveLocalY(*kist, 0.3f, Za(0.5f));
  predVibranKist = Ref<GameObject>(kist);
}

void KistiController::ObnovitClick() {
  OpustitKist();
  Kartinka* k = Element(massivKartinok, tekKartinka);
  if (!k) return;
  std::vector<GameObject*> chasti;
  KajdayaChast(k->gameObject(), chasti);
  // Clearing comes before storing, because the page is written from the parts' flags; the other
  // way round the old colouring would be stored again.
  for (GameObject* o : chasti) o->SendMessage("Ochistit");
  k->kolichestvoRaskrashen = 0;
  SohranitStranicu(tekKartinka);
}

namespace {
std::string KlyuchStranicy(const std::string& alfavit, int indexKartinki) {
  // An index outside the alphabet has no key, and both callers take the empty result as a picture
  // that is not stored.
  if (indexKartinki < 0 || indexKartinki >= static_cast<int>(alfavit.size())) return "";
  return "Raskrashen_" + alfavit.substr(static_cast<std::size_t>(indexKartinki), 1);
}
}  // namespace

void KistiController::VosstanovitStranicu(Kartinka& k, int indexKartinki) {
  // Collected before any early return, because SohranitStranicu needs the list even when there is
  // no page to restore.
  VseChasti(k.gameObject(), k.chasti);
  const std::string key = KlyuchStranicy(alfavit, indexKartinki);
  if (key.empty()) return;
  const std::string page = Prefs::GetString(key);
  // A page of another make of the picture (an update changed its parts) is not this one.
  if (page.size() != k.chasti.size() || page.find_first_not_of("01") != std::string::npos) return;
  int najato = 0;
  for (std::size_t i = 0; i < page.size(); ++i) {
    if (page[i] != '1') continue;
    RaskrasMenya* m = k.chasti[i].get();
    if (!m) continue;
    m->Vosstanovit(true);
    // Linked parts only take the coloured look. They are not marked as pressed or counted, just as
    // when a live press colours them: "0110" restores two presses, however many links those parts
    // have.
    for (auto& svyaz : m->massivSvyazey)
      if (RaskrasMenya* s = svyaz.get(); s && s != m) s->Vosstanovit(false);
    ++najato;
  }
  // The cap keeps a finished picture at exactly its goal. With a goal of 5, a further press makes
  // 6, which misses the equality test in ProveryaemFinish, so the applause does not repeat.
  k.kolichestvoRaskrashen = std::min(najato, k.kolichestvoObektov);
}

void KistiController::SohranitStranicu(int indexKartinki) {
  Kartinka* k = Element(massivKartinok, indexKartinki);
  const std::string key = KlyuchStranicy(alfavit, indexKartinki);
  if (!k || key.empty() || k->chasti.empty()) return;
  std::string page;
  for (auto& ref : k->chasti) {
    RaskrasMenya* m = ref.get();
    // Only a part that was pressed itself gives 1; one coloured through a link gives 0 and is
    // recoloured from its partner on restoring.
    page += m && m->Raskrashen() ? '1' : '0';
  }
  if (Prefs::GetString(key) != page) Prefs::SetString(key, page);
}

void KistiController::ProveritFinish() { ProveritFinishKartinki(tekKartinka); }

void KistiController::ProveritFinishKartinki(int indexKartinki) {
  // Stored at once rather than after the coroutine's wait, so leaving the scene in between does
  // not lose the press.
  SohranitStranicu(indexKartinki);
  StartCoroutine(ProveryaemFinish(indexKartinki));
}

// Counted on the picture that was coloured, which stays the same even if the child moves on during
// the short wait.
Task KistiController::ProveryaemFinish(int indexKartinki) {
  if (AudioSource* a = aus.get()) a->PlayOneShot(raskrashen);
  co_await Wait(0.2f);

  // Looked up after the wait, so no pointer is carried across the pause.
  Kartinka* k = Element(massivKartinok, indexKartinki);
  if (!k) co_return;
  k->kolichestvoRaskrashen += 1;
  // Equality lets just the press that reaches the goal go on to the word and applause; the count
  // must return to 0 before that can happen again.
  if (k->kolichestvoRaskrashen != k->kolichestvoObektov) co_return;
  // A page coloured to the end: its letter was met.
  if (indexKartinki >= 0 && indexKartinki < static_cast<int>(alfavit.size()))
    Learning::Asked(Learning::Game::Raskraska, alfavit[static_cast<std::size_t>(indexKartinki)]);

  std::string imya = k->slovo;
  // The clip's name is the word in small letters: "CAT" loads "Sound/cat". The cast matters
  // because tolower is undefined for negative char values.
  for (char& c : imya) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const ClipRef slovo = Assets::LoadClip("Sound/" + imya);
  if (AudioSource* a = aus.get()) {
    a->clip = slovo;
    a->Play();
  }
  TweenSpec pulse = Za(0.5f);
  // Two yoyo loops are one swell and one return, 0.5 s each, so the picture ends at its former
  // size.
  pulse.loops = 2;
  pulse.loopType = LoopType::Yoyo;
  Tweens::Scale(k->gameObject(), {1.1f, 1.1f, 1.1f}, pulse);
  // The applause uses the same source and would cut the word off, so it waits for the clip's
  // length; without a clip it follows at once.
  co_await Wait(slovo ? slovo->length : 0.0f);

  if (AudioSource* a = aus.get()) {
    a->clip = aplodismenti;
    a->Play();
  }
  if (ParticleEffect* e = winEffect.get()) e->Play();
  VremyaIgri::IgraZakonchena(*this);
}

}  // namespace zv
