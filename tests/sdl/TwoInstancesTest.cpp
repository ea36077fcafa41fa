// Two copies of the game running side by side on one settings file, each in a window of its own:
// the language that one chooses and the music that the other switches off both stay chosen.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <thread>

#include "engine/core/PrefsStore.h"
#include "sdl/SdlTestSupport.h"
#include "support/EngineFixture.h"
#include "support/Headless.h"
#include "support/TraceQuery.h"

namespace {
using nlohmann::json;

constexpr int kSeed = 5;
const std::string kOkno = "SettingsController/Okno";

// The taps that open the settings through the gate with its right answer: found from a headless
// run with the same seed (the settings button at 2.5, the answer at 4).
std::string PassTheGate() {
  const std::string b = zvtest::GateAnswerButton(zvtest::RunHeadless(
      {"--seed", std::to_string(kSeed), "--lang", "English", "--until", "3"}, zvtest::TapLine(2.5, "Settings")));
  return b.empty() ? "" : zvtest::TapLine(2.5, "Settings") + zvtest::TapLine(4, b);
}

TEST(TwoInstances, EachOnesChangeSurvivesTheOthersWrite) {
  zvsdl::Xvfb x;
  ASSERT_TRUE(x.ok()) << x.error();
  const std::string gate = PassTheGate();
  ASSERT_FALSE(gate.empty()) << "no button shows the gate's answer";
  zvtest::TempDir tmp;
  const std::string prefs = tmp.File("settings.json");
  zvtest::WriteFile(prefs, R"({"format":1,"values":{"Language":{"string":"English"},"MusicOn":{"int":1}}})");
  // Both read the file at their start; the first chooses Russian at 6.5 s, the second switches the
  // music off at 10 s, well after that write (a slow start of either under load included), with the
  // file it read at its start still in memory.
  zvtest::WriteFile(tmp.File("a.txt"), gate + zvtest::TapLine(6.5, kOkno + "/Russian"));
  zvtest::WriteFile(tmp.File("b.txt"), gate + zvtest::TapLine(10, kOkno + "/Music"));
  auto env = zvsdl::AppEnvironment({"DISPLAY=" + x.display(), "SDL_RENDER_DRIVER=software", "SDL_AUDIODRIVER=dummy",
                                    "LANG=C", "LC_ALL=", "LC_MESSAGES="});
  auto args = [&](const char* script, const char* until, const char* trace) {
    return std::vector<std::string>{zvsdl::Binary(), "--seed", std::to_string(kSeed), "--prefs", prefs,
                                    "--script", tmp.File(script), "--trace", tmp.File(trace), "--until", until};
  };
  zvtest::Proc a, b;
  std::thread first([&] { a = zvsdl::RunProcess(args("a.txt", "7.5", "a.jsonl"), env, 60); });
  std::thread second([&] { b = zvsdl::RunProcess(args("b.txt", "11", "b.jsonl"), env, 60); });
  first.join();
  second.join();
  ASSERT_EQ(a.exitCode, 0) << a.err;
  ASSERT_EQ(b.exitCode, 0) << b.err;
  // Each made its own change (its trace says so) ...
  auto changed = [&](const char* trace, const char* key) {
    return zvtest::ReadFile(tmp.File(trace)).find(std::string(R"("ev":"pref","key":")") + key) != std::string::npos;
  };
  EXPECT_TRUE(changed("a.jsonl", "Language")) << zvtest::ReadFile(tmp.File("a.jsonl")).substr(0, 4000);
  EXPECT_TRUE(changed("b.jsonl", "MusicOn")) << zvtest::ReadFile(tmp.File("b.jsonl")).substr(0, 4000);
  // ... and the file holds both.
  zv::PrefsStore after(prefs, nullptr);
  EXPECT_EQ(after.GetString("Language"), std::optional<std::string>("Russian")) << zvtest::ReadFile(prefs);
  EXPECT_EQ(after.GetInt("MusicOn"), std::optional<int>(0)) << zvtest::ReadFile(prefs);
}

}  // namespace
