// The game in a real window on a virtual X server: played with clicks and keys that go through
// SDL's own event queue, as a person's do.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "sdl/SdlTestSupport.h"
#include "support/EngineFixture.h"

namespace {
using nlohmann::json;

const std::string kSeed = "1";

class WindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    xvfb_ = new zvsdl::Xvfb();
    taps_ = zvsdl::WinningTaps(kSeed, 1, lastTap_);
  }
  static void TearDownTestSuite() {
    delete xvfb_;
    xvfb_ = nullptr;
  }
  void SetUp() override {
    ASSERT_TRUE(xvfb_->ok()) << xvfb_->error();
    ASSERT_EQ(taps_.size(), 2u) << "could not play Find the letter's first round from a headless trace";
    backAt_ = lastTap_ + 1.5;
    std::string script = taps_[0] + "\n" + taps_[1] + "\n" + std::to_string(backAt_) + " key back\n";
    zvtest::WriteFile(tmp.File("input.txt"), script);
  }
  // The game with the script, in a window, until a little after the Back key.
  std::vector<std::string> GameArgs() {
    return {zvsdl::Binary(), "--seed", kSeed, "--prefs", tmp.File("settings.json"), "--script", tmp.File("input.txt"),
            "--trace", tmp.File("trace.jsonl"), "--until", std::to_string(backAt_ + 1)};
  }
  std::vector<json> Trace() {
    std::vector<json> out;
    std::istringstream in(zvtest::ReadFile(tmp.File("trace.jsonl")));
    for (std::string line; std::getline(in, line);)
      if (!line.empty()) out.push_back(json::parse(line));
    return out;
  }

  zvtest::TempDir tmp;
  double backAt_ = 0;
  static zvsdl::Xvfb* xvfb_;
  static std::vector<std::string> taps_;
  static double lastTap_;
};
zvsdl::Xvfb* WindowTest::xvfb_ = nullptr;
std::vector<std::string> WindowTest::taps_;
double WindowTest::lastTap_ = 0;

// It starts in "_Main"; a click on the button opens Find the letter; a click on the right card wins
// the round (its letter turns green); Esc goes back to "_Main"; stderr says the renderer and nothing else.
TEST_F(WindowTest, PlayARoundWithClicksAndGoBackWithEsc) {
  auto env = zvsdl::AppEnvironment({"DISPLAY=" + xvfb_->display(), "SDL_RENDER_DRIVER=software", "SDL_AUDIODRIVER=dummy"});
  auto p = zvsdl::RunProcess(GameArgs(), env, 60);
  ASSERT_FALSE(p.timedOut);
  EXPECT_EQ(p.exitCode, 0);
  EXPECT_EQ(p.err, "zoravik: renderer software (SDL_RENDER_DRIVER=software)\n");  // the choice, said once

  auto trace = Trace();
  std::vector<std::string> scenes;
  double rightAt = -1;
  std::string card = taps_[1].substr(taps_[1].find("tap ") + 4);
  for (const json& j : trace) {
    if (j["ev"] == "scene") {
      scenes.push_back(j["name"]);
      if (scenes.size() == 3) {
        EXPECT_GE(j["t"].get<double>(), backAt_ - 0.05);
      }
    }
    if (j["ev"] == "color" && j["obj"] == card + "/Letter" && j["rgba"] == json::array({0, 1, 0, 1})) rightAt = j["t"];
  }
  EXPECT_EQ(scenes, (std::vector<std::string>{"_Main", "NaidiBukvu", "_Main"}));
  EXPECT_GT(rightAt, lastTap_) << "the right card's letter never turned green";
  EXPECT_LT(rightAt, backAt_);
}

// Over a whole scripted run in a window, with the sound system as the desktop has it, the process
// opens no internet socket (only local ones, such as the one to the X server).
TEST_F(WindowTest, OpensNoInternetSocket) {
  std::string log = tmp.File("strace.txt");
  std::vector<std::string> args{"strace", "-f", "-qq", "-e", "trace=socket", "-o", log};
  for (auto& a : GameArgs()) args.push_back(a);
  // The leak checker cannot work under a tracer.
  auto env = zvsdl::AppEnvironment({"DISPLAY=" + xvfb_->display(), "SDL_RENDER_DRIVER=software", "ASAN_OPTIONS=detect_leaks=0"});
  auto p = zvsdl::RunProcess(args, env, 120);
  ASSERT_FALSE(p.timedOut);
  ASSERT_EQ(p.exitCode, 0) << p.err;
  std::istringstream in(zvtest::ReadFile(log));
  int local = 0;
  for (std::string line; std::getline(in, line);) {
    if (line.find("socket(") == std::string::npos) continue;
    EXPECT_EQ(line.find("AF_INET"), std::string::npos) << line;  // AF_INET6 included
    local += line.find("AF_UNIX") != std::string::npos;
  }
  EXPECT_GT(local, 0) << "the trace saw no socket at all, not even the X server's";
  EXPECT_EQ(Trace().back()["t"].get<double>() >= backAt_, true) << "the run did not go through";
}

}  // namespace
