/*
 * Turns the learning record into a page of coloured tiles, a table and bars. PokazatProgress
 * clears the selection, fills everything through Zapolnit and only then opens the window; a tap on
 * a letter refreshes just the table. The selected letter, tekBukva, decides whether the table or a
 * hint is shown. Starting again goes through a question that swaps places with its button, and
 * each change between page and question registers a new Back handler.
 */
#include "shell/ProgressController.h"

#include <algorithm>
#include <array>
#include <sstream>
#include <utility>

#include "platform/Learning.h"
#include "platform/Localization.h"
#include "shell/PopupWindow.h"
#include "shell/WindowStack.h"

namespace zv {
namespace {
constexpr int kBukv = 26;
constexpr int kDnei = 7;
constexpr int kUrovnei = 5;
constexpr float kShkalaMinut = 30;  // the bars' scale reaches at least this many minutes

struct Igra {
  Learning::Game game;
  const char* phrase;
};
constexpr std::array<Igra, 5> kIgry{{{Learning::Game::NaidiBukvu, "GameNaidiBukvu"},
                                     {Learning::Game::NaidiKartinku, "GameNaidiKartinku"},
                                     {Learning::Game::NaidiKartinki, "GameNaidiKartinki"},
                                     {Learning::Game::SostavSlovo, "GameSostavSlovo"},
                                     {Learning::Game::Raskraska, "GameRaskraska"}}};

// Valid for 0 to 25: 0 gives 'A' and 25 gives 'Z'.
char Bukva(int i) { return static_cast<char>('A' + i); }

// "{0}", "{1}" of a phrase's text replaced by the values.
std::string Fill(std::string text, const std::vector<std::string>& values) {
  for (std::size_t i = 0; i < values.size(); ++i) {
    const std::string mark = "{" + std::to_string(i) + "}";
    // The search resumes behind the inserted value, so a value that contains its own mark cannot
    // loop forever.
    for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + values[i].size()))
      text.replace(at, mark.size(), values[i]);
  }
  return text;
}

void Text(const Ref<TextMesh>& t, const std::string& s) {
  if (TextMesh* m = t.get()) m->SetText(s);
}

// The weekday of a day number (days since 1 January 1970, a Thursday), Monday 0.
int DenNedeli(int day) { return ((day % 7) + 7 + 3) % 7; }
}  // namespace

void ProgressController::reflect(Visitor& v) {
  v.field("fonImage", fonImage);
  v.field("okno", okno);
  v.field("setka", setka);
  v.field("cveta", cveta);
  v.field("vybor", vybor);
  v.field("bukvaText", bukvaText);
  v.field("igryText", igryText);
  v.field("zadanoText", zadanoText);
  v.field("vernoText", vernoText);
  v.field("oshibkiText", oshibkiText);
  v.field("shapka", shapka);
  v.field("stolbiki", stolbiki);
  v.field("minuty", minuty);
  v.field("dni", dni);
  v.field("vremyaText", vremyaText);
  v.field("stolbikOsnova", stolbikOsnova);
  v.field("stolbikVysota", stolbikVysota);
  v.field("knopkaZanovo", knopkaZanovo);
  v.field("podtverjdenie", podtverjdenie);
  v.op("PokazatProgress", this, &ProgressController::PokazatProgress);
  v.op("NajaliZakrit", this, &ProgressController::NajaliZakrit);
  v.op("OnCompleteClose", this, &ProgressController::OnCompleteClose);
  v.op("NajaliNaBukvu", this, &ProgressController::NajaliNaBukvu);
  v.op("NajaliNachatZanovo", this, &ProgressController::NajaliNachatZanovo);
  v.op("NajaliDa", this, &ProgressController::NajaliDa);
  v.op("NajaliNet", this, &ProgressController::NajaliNet);
}

void ProgressController::Update() { WindowStack::Back(); }

void ProgressController::OnDestroy() { WindowStack::Closed(this); }

void ProgressController::PokazatProgress() {
  // Must come before Zapolnit, which would otherwise show the letter tapped on the last visit.
  tekBukva = -1;
  Sprosit(false);
  Zapolnit();
  PopupWindow::Open(fonImage.get(), okno.get());
  WindowStack::Opened(this, [self = Ref<ProgressController>(this)] {
    if (ProgressController* c = self.get()) c->NajaliZakrit();
  });
}

void ProgressController::NajaliZakrit() {
  // The handler goes before the shrinking starts, so Back does not close the page a second time
  // meanwhile.
  WindowStack::Closed(this);
  PopupWindow::Close(okno.get(), [self = Ref<ProgressController>(this)] {
    if (ProgressController* c = self.get()) c->OnCompleteClose();
  });
}

void ProgressController::OnCompleteClose() {
  // The page can close while the question is up; this puts the button back.
  Sprosit(false);
  PopupWindow::Hide(fonImage.get(), okno.get());
}

void ProgressController::Zapolnit() {
  GameObject* grid = setka.get();
  for (int i = 0; i < kBukv && grid; ++i) {
    GameObject* tile = grid->Find(std::string(1, Bukva(i)));
    SpriteRenderer* sr = tile ? tile->GetComponent<SpriteRenderer>() : nullptr;
    if (!sr || cveta.empty()) continue;
    const int level = std::clamp(Learning::Level(Bukva(i)), 0, kUrovnei - 1);
    // A colour list shorter than the levels gives its last colour to the rest: with three colours,
    // level 4 uses index 2.
    sr->SetColor(cveta[static_cast<std::size_t>(std::min<int>(level, static_cast<int>(cveta.size()) - 1))]);
  }
  ZapolnitBukvu();
  ZapolnitVremya();
}

void ProgressController::NajaliNaBukvu(int indexBukvi) {
  // The index comes from the scene's buttons; one outside the alphabet keeps the present
  // selection.
  if (indexBukvi < 0 || indexBukvi >= kBukv) return;
  tekBukva = indexBukvi;
  ZapolnitBukvu();
}

void ProgressController::ZapolnitBukvu() {
  GameObject* ring = vybor.get();
  if (tekBukva < 0) {
    // With no letter chosen, the ring and the column heads go, the hint stands in the letter's
    // place and the four columns are emptied.
    if (ring) ring->SetActive(false);
    if (GameObject* h = shapka.get()) h->SetActive(false);
    Text(bukvaText, Localization::Text("ProgressTap"));
    for (const Ref<TextMesh>* t : {&igryText, &zadanoText, &vernoText, &oshibkiText}) Text(*t, "");
    return;
  }
  const char letter = Bukva(tekBukva);
  if (GameObject* tile = setka.get() ? setka->Find(std::string(1, letter)) : nullptr; tile && ring) {
    ring->SetWorldPosition(tile->WorldPosition());
    ring->SetActive(true);
  }
  const int level = std::clamp(Learning::Level(letter), 0, kUrovnei - 1);
  Text(bukvaText, std::string(1, letter) + " — " + Localization::Text("Level" + std::to_string(level)));
  if (GameObject* h = shapka.get()) h->SetActive(true);
  std::string igry, zadano, verno, oshibki;
  for (std::size_t i = 0; i < kIgry.size(); ++i) {
    const Learning::Counts c = Learning::Get(kIgry[i].game, letter);
    // Every column gets exactly one line per game, in the order of kIgry, so the rows of the four
    // separate texts line up. The last line has no break.
    const char* end = i + 1 < kIgry.size() ? "\n" : "";
    igry += Localization::Text(kIgry[i].phrase) + end;
    zadano += std::to_string(c.asked) + end;
    verno += std::to_string(c.rightFirst) + end;
    oshibki += std::to_string(c.wrong) + end;
  }
  Text(igryText, igry);
  Text(zadanoText, zadano);
  Text(vernoText, verno);
  Text(oshibkiText, oshibki);
}

void ProgressController::ZapolnitVremya() {
  // Read once, so the bars, weekdays and totals all refer to the same day even if midnight passes
  // meanwhile.
  const int today = Learning::Today();
  std::array<int, kDnei> min{};
  int tallest = 0, week = 0;
  for (int i = 0; i < kDnei; ++i) {
    // Index 0 is six days ago and index 6 is today. Part minutes are dropped for each day before
    // the sum, so two days of 90 seconds give a week of 2 minutes, matching the numbers over the
    // bars.
    min[static_cast<std::size_t>(i)] = std::max(0, Learning::SecondsPlayed(today - (kDnei - 1 - i))) / 60;
    tallest = std::max(tallest, min[static_cast<std::size_t>(i)]);
    week += min[static_cast<std::size_t>(i)];
  }
  // The minimum keeps a short day from filling the whole height, and rules out a division by zero.
  // If the longest day has 12 minutes, the scale is 30 and its bar is 1.7 * 12 / 30 = 0.68 high;
  // if it has 60, the scale is 60.
  const float scale = std::max<float>(kShkalaMinut, static_cast<float>(tallest));
  std::istringstream names(Localization::Text("Weekdays"));
  std::vector<std::string> weekdays;
  // Split at white space, so a weekday's name must be a single word, and the list must begin with
  // Monday.
  for (std::string w; names >> w;) weekdays.push_back(w);
  for (int i = 0; i < kDnei; ++i) {
    const int m = min[static_cast<std::size_t>(i)];
    // A day without play keeps a sliver, so that the row of days reads as a row.
    const float h = std::max(0.06f, stolbikVysota * static_cast<float>(m) / scale);
    if (GameObject* bar = Element(stolbiki, i)) {
      if (SpriteRenderer* sr = bar->GetComponent<SpriteRenderer>()) sr->size.y = h;
      Vec3 p = bar->localPosition();
      // The position is the bar's middle, so half the height is added to keep the foot in place:
      // with height 0.68 it is -2.1 + 0.34 = -1.76. The minutes then stand at -2.1 + 0.68 + 0.22 =
      // -1.2.
      p.y = stolbikOsnova + h / 2;
      bar->SetLocalPosition(p);
      if (TextMesh* t = Element(minuty, i)) {
        t->SetText(m > 0 ? std::to_string(m) : "");
        Vec3 q = t->gameObject().localPosition();
        q.y = stolbikOsnova + h + 0.22f;
        t->gameObject().SetLocalPosition(q);
      }
    }
    // Day 4 gives (4 + 7 + 3) % 7 = 0, a Monday. A list with too few names leaves the label empty.
    const int wd = DenNedeli(today - (kDnei - 1 - i));
    if (TextMesh* t = Element(dni, i)) t->SetText(wd < static_cast<int>(weekdays.size()) ? weekdays[static_cast<std::size_t>(wd)] : "");
  }
  Text(vremyaText, Fill(Localization::Text("PlayTimeTotals"), {std::to_string(min[kDnei - 1]), std::to_string(week)}));
}

void ProgressController::Sprosit(bool da) {
  GameObject* q = podtverjdenie.get();
  GameObject* b = knopkaZanovo.get();
  // The button and the question are kept opposite, and SetActive is called only where the state
  // really changes.
  if (q && q->activeSelf() != da) q->SetActive(da);
  if (b && b->activeSelf() == da) b->SetActive(!da);
}

void ProgressController::NajaliNachatZanovo() {
  // Without a question to show, the press does nothing, so the record is not forgotten unasked.
  if (!podtverjdenie.get()) return;
  Sprosit(true);
  // The question takes the page's place on the window stack while it is asked: Back answers "no".
  WindowStack::Opened(this, [self = Ref<ProgressController>(this)] {
    if (ProgressController* c = self.get()) c->NajaliNet();
  });
}

void ProgressController::NajaliDa() {
  Learning::StartAgain();
  // Puts the question away and gives Back to the page again; the refill after it shows the record
  // as it is once forgotten.
  NajaliNet();
  tekBukva = -1;
  Zapolnit();
}

void ProgressController::NajaliNet() {
  Sprosit(false);
  // The page itself stays open: Back closes it next.
  WindowStack::Opened(this, [self = Ref<ProgressController>(this)] {
    if (ProgressController* c = self.get()) c->NajaliZakrit();
  });
}

}  // namespace zv
