// Each of the colouring book's 26 pictures, coloured through the real scene: every press with its
// part's brush, on the part's letter, where a child would press it. The picture must take each press,
// colour every part (linked ones with the part that links them) in its brush's colour, and finish
// exactly at the last press: its word, the pulse and the applause then, and never before.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "support/Headless.h"
#include "support/TraceQuery.h"

namespace {
using nlohmann::json;
using zvtest::T;

constexpr double kTol = zvtest::kTraceTol;
constexpr float kKartinkiY = 0.75f;  // where the scene's picture container stands

struct Press {
  std::string part;                  // the part pressed
  std::vector<std::string> coloured; // it and the parts it links
  int brush = 0;
  float x = 0, y = 0;                // world point of its letter
};

struct Picture {
  std::string word;
  int count = 0;
  std::vector<std::array<float, 3>> colours;
  std::vector<Press> presses;
  std::map<std::string, int> brushOf;  // every part
  std::map<std::string, std::array<float, 3>> colourOf;  // the colour each part takes
};

const json* ComponentOf(const json& obj, const std::string& type) {
  if (!obj.contains("components")) return nullptr;
  for (const json& c : obj["components"])
    if (c["type"] == type) return &c;
  return nullptr;
}

std::array<float, 3> Hex(const std::string& h) {
  std::array<float, 3> c{};
  for (int i = 0; i < 3; ++i) c[i] = static_cast<float>(std::stoi(h.substr(1 + 2 * i, 2), nullptr, 16)) / 255.f;
  return c;
}

Picture Load(char letter) {
  std::ifstream in(std::string(ZV_SOURCE_ASSETS) + "/resources/Kartinka_" + letter + ".prefab.json");
  json file = json::parse(in);
  const json& root = file["root"];
  Picture pic;
  const json* rec = ComponentOf(root, "Kartinka");
  if (!rec) return pic;
  pic.word = (*rec)["slovo"];
  pic.count = (*rec)["kolichestvoObektov"];
  for (const json& c : (*rec)["massivCvetovKistey"]) pic.colours.push_back(Hex(c));
  for (const json& child : root["children"]) {
    const json* part = ComponentOf(child, "RaskrasMenya");
    if (!part) continue;
    const std::string name = child["name"];
    pic.brushOf[name] = (*part)["kistBukva"];
    pic.colourOf[name] = part->value("svoyCvet", false) ? Hex((*part)["moyCvet"]) : pic.colours.at((*part)["kistBukva"].get<std::size_t>());
    // Pressed where a child would press it, on its letter (which takes the press for its part where it
    // passes the part's edge); a linked part has no collider of its own.
    if (!ComponentOf(child, "BoxCollider2D")) continue;
    Press p;
    p.x = child["pos"][0].get<float>();
    p.y = child["pos"][1].get<float>() + kKartinkiY;
    if (child.contains("children"))
      for (const json& sub : child["children"])
        if (ComponentOf(sub, "TextMesh")) {
          p.x += sub["pos"][0].get<float>();
          p.y += sub["pos"][1].get<float>();
        }
    p.part = name;
    p.brush = (*part)["kistBukva"];
    p.coloured.push_back(name);
    if (part->contains("massivSvyazey"))
      for (const json& s : (*part)["massivSvyazey"]) p.coloured.push_back(s);
    pic.presses.push_back(p);
  }
  return pic;
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

class RaskraskaPictures : public ::testing::TestWithParam<char> {};

TEST_P(RaskraskaPictures, EveryPartColouredWithItsBrushFinishesThePictureAtTheLastPress) {
  const char letter = GetParam();
  const int index = letter - 'A';
  const Picture pic = Load(letter);
  ASSERT_FALSE(pic.word.empty()) << "no Kartinka record on the picture's root";
  ASSERT_EQ(static_cast<int>(pic.presses.size()), pic.count) << "presses that colour it all";
  const std::string obj = "Kartinki/Kartinka_" + std::string(1, letter);

  // To the picture: next from A up to M, back from A down to N, 0.7 s apart (a change takes 0.5 s).
  std::string script;
  double t = 1.0;
  const int steps = index <= 13 ? index : 26 - index;
  for (int i = 0; i < steps; ++i, t += 0.7) script += zvtest::TapLine(t, index <= 13 ? "Next" : "Prev");
  t += 1.4;  // the picture slid in and its brushes laid out
  int brush = -1;
  std::vector<double> pressedAt;
  for (const Press& p : pic.presses) {
    if (p.brush != brush) {
      script += zvtest::TapLine(t, "Kisti/Kist" + std::to_string(p.brush));
      brush = p.brush;
      t += 0.3;
    }
    char at[64];
    std::snprintf(at, sizeof at, "@%.4f,%.4f", p.x, p.y);
    script += zvtest::TapLine(t, at);
    pressedAt.push_back(t);
    t += 0.3;
  }
  const double last = pressedAt.back();
  zvtest::Run run =
      zvtest::RunHeadless({"--scene", "Raskraska", "--seed", "1", "--until", std::to_string(last + 5)}, script);
  ASSERT_EQ(run.exitCode, 0) << run.stderrText;

  // Each press took: one colouring sound at its moment.
  auto colourings = zvtest::Sounds(run, "Controller", "oneshot", "Sound/Effects/brush");
  ASSERT_EQ(colourings.size(), pic.presses.size());
  for (std::size_t i = 0; i < colourings.size(); ++i) EXPECT_NEAR(T(colourings[i]), pressedAt[i], kTol) << i;

  // Each press coloured its part and the parts it links, each once, in its brush's colour (or the part's own).
  std::set<std::string> seen;
  for (std::size_t i = 0; i < pic.presses.size(); ++i) {
    const Press& p = pic.presses[i];
    SCOPED_TRACE(p.part);
    auto tweens = zvtest::Where(run, "tween", [&](const json& j) {
      const std::string o = j["obj"];
      return j["prop"] == "color" && o.rfind(obj + "/Chast", 0) == 0 && o.find("/Bukva") == std::string::npos &&
             std::fabs(T(j) - pressedAt[i]) <= kTol;
    });
    std::set<std::string> got, want;
    for (const json& j : tweens) {
      const std::string name = j["obj"].get<std::string>().substr(obj.size() + 1);
      got.insert(name);
      for (int c = 0; c < 3; ++c) EXPECT_NEAR(j["to"][c].get<float>(), pic.colourOf.at(name)[c], 0.003f) << name;
    }
    for (const std::string& c : p.coloured) want.insert(c);
    EXPECT_EQ(got, want);
    seen.insert(want.begin(), want.end());
  }
  EXPECT_EQ(seen.size(), pic.brushOf.size()) << "every part coloured";

  // Finished at the last press, never before: the word, the pulse, then the applause.
  auto words = zvtest::Sounds(run, "Controller", "play", "Sound/" + Lower(pic.word));
  ASSERT_EQ(words.size(), 1u);
  EXPECT_EQ(zvtest::ClipOf(words[0]), "Sound/" + Lower(pic.word));
  EXPECT_NEAR(T(words[0]), last + 0.2, kTol);
  auto pulses = zvtest::Where(run, "tween", [&](const json& j) { return j["obj"] == obj && j["prop"] == "scale"; });
  ASSERT_EQ(pulses.size(), 1u);
  EXPECT_NEAR(T(pulses[0]), T(words[0]), kTol);
  EXPECT_FLOAT_EQ(pulses[0]["to"][0].get<float>(), 1.1f);
  auto applause = zvtest::Sounds(run, "Controller", "play", "Sound/Effects/applause");
  ASSERT_EQ(applause.size(), 1u);
  EXPECT_GT(words[0]["len"].get<double>(), 0.2) << "the word's clip is there";
  EXPECT_NEAR(T(applause[0]), T(words[0]) + words[0]["len"].get<double>(), 2 * kTol);
}

std::string LetterName(const ::testing::TestParamInfo<char>& info) { return std::string(1, info.param); }

INSTANTIATE_TEST_SUITE_P(AtoZ, RaskraskaPictures, ::testing::Range('A', static_cast<char>('Z' + 1)), LetterName);

}  // namespace
