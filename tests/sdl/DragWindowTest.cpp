// Compose the word in a real window on a virtual X server: a letter dragged with the mouse, through
// SDL's own event queue, lands in its frame and is named.
#include <gtest/gtest.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <sstream>

#include "sdl/SdlTestSupport.h"
#include "support/EngineFixture.h"
#include "support/Headless.h"

namespace {
using nlohmann::json;

class DragWindowTest : public zvsdl::XvfbSuite {
 protected:
  zvtest::TempDir tmp;
};

// The first frame's letter, found from a headless run of the same seed, dragged from its piece to
// frame 0 with the mouse: the letter's name sounds once, just after the release.
TEST_F(DragWindowTest, MouseDragPlacesALetter) {
  const std::string seed = "3";
  zvtest::Run headless = zvtest::RunHeadless({"--scene", "SostavSlovo", "--seed", seed, "--until", "0.1"});
  std::string word, piece;
  std::string letters[4];
  for (const json& j : headless.trace) {
    if (j["ev"] == "sprite" && j["obj"] == "PicturePlace/Kartinka" && j["sprite"].is_string()) word = j["sprite"];
    if (j["ev"] == "text")
      for (int k = 0; k < 4; ++k)
        if (j["obj"] == "Slovo/Bukva" + std::to_string(k) + "/Letter") letters[k] = j["text"];
  }
  ASSERT_FALSE(word.empty());
  const std::string first(1, static_cast<char>(std::toupper(static_cast<unsigned char>(word[0]))));
  for (int k = 0; k < 4 && piece.empty(); ++k)
    if (letters[k] == first) piece = "Slovo/Bukva" + std::to_string(k);
  ASSERT_FALSE(piece.empty());

  zvtest::WriteFile(tmp.File("input.txt"), "3.0 drag " + piece + " -> Slovo/Ramka0\n");
  auto env = zvsdl::AppEnvironment({"DISPLAY=" + xvfb_->display(), "SDL_RENDER_DRIVER=software", "SDL_AUDIODRIVER=dummy"});
  auto p = zvsdl::RunProcess({zvsdl::Binary(), "--scene", "SostavSlovo", "--seed", seed, "--prefs", tmp.File("settings.json"),
                              "--script", tmp.File("input.txt"), "--trace", tmp.File("trace.jsonl"), "--until", "4.5"},
                             env, 60);
  ASSERT_FALSE(p.timedOut);
  EXPECT_EQ(p.exitCode, 0) << p.err;
  std::istringstream in(zvtest::ReadFile(tmp.File("trace.jsonl")));
  int named = 0;
  double at = -1;
  for (std::string line; std::getline(in, line);) {
    if (line.empty()) continue;
    json j = json::parse(line);
    if (j["ev"] == "sound" && j["how"] == "oneshot" && j["clip"] == "Sound/Letters/" + first) {
      ++named;
      at = j["t"];
    }
  }
  EXPECT_EQ(named, 1) << "the dragged letter was not placed";
  EXPECT_GT(at, 3.0);
  EXPECT_LT(at, 3.6);
}

}  // namespace
