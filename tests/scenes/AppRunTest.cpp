// The program as a whole on the headless backend: command line, repeatable traces, start-up.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sstream>

#include "app/App.h"
#include "support/EngineFixture.h"
#include "support/Headless.h"

namespace {
using zvtest::RunHeadless;

std::string Text(const zvtest::Run& r) {
  std::string s;
  for (auto& j : r.trace) s += j.dump() + "\n";
  return s;
}

// Same build, seed and script: the same trace; another seed: another game.
TEST(AppRun, SameSeedAndScriptGiveTheSameTrace) {
  const std::string script = "3.0 tap Cards/Card0\n3.1 tap Cards/Card1\n6.5 tap PicturePlace/Kartinka\n9 tap Cards/Card2\n";
  auto a = RunHeadless({"--scene", "NaidiBukvu", "--seed", "11", "--until", "20"}, script);
  auto b = RunHeadless({"--scene", "NaidiBukvu", "--seed", "11", "--until", "20"}, script);
  auto c = RunHeadless({"--scene", "NaidiBukvu", "--seed", "12", "--until", "20"}, script);
  ASSERT_EQ(a.exitCode, 0) << a.stderrText;
  ASSERT_GT(a.trace.size(), 20u);
  EXPECT_EQ(Text(a), Text(b));
  EXPECT_NE(Text(a), Text(c));
}

// A settings file that the store did not write is reported once, kept aside, and the app starts.
TEST(AppRun, BrokenSettingsFileDoesNotStopTheStart) {
  zvtest::TempDir dir;
  std::string prefs = dir.File("settings.json");
  zvtest::WriteFile(prefs, "{\"format\":1,\"values\":{\"MusicOn\":");
  // With the language given, the start writes nothing, so no new settings file takes the old one's place.
  auto r = RunHeadless({"--scene", "NaidiBukvu", "--prefs", prefs, "--until", "1", "--lang", "English"});
  EXPECT_EQ(r.exitCode, 0);
  ASSERT_EQ(r.Events("scene").size(), 1u);
  auto logs = r.Events("log");
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_NE(logs[0]["text"].get<std::string>().find("settings.json"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(prefs));
  int kept = 0;
  for (auto& e : std::filesystem::directory_iterator(dir.path()))
    if (zvtest::ReadFile(e.path().string()) == "{\"format\":1,\"values\":{\"MusicOn\":") ++kept;
  EXPECT_EQ(kept, 1);
}

// --until ends the run at the first frame at or past that time; the clock is 0 in the first frame.
TEST(AppRun, UntilAndFpsSetTheFrames) {
  auto r = RunHeadless({"--scene", "NaidiBukvu", "--seed", "1", "--until", "0.5", "--fps", "10"});
  ASSERT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.trace.front()["t"], 0.0);
  double last = 0;
  for (auto& j : r.trace) last = std::max(last, j["t"].get<double>());
  EXPECT_DOUBLE_EQ(last, 0.5);  // the picture's drop starts at 0.5, in the last frame
}

// With --trace-objects, the scene's objects are listed when it becomes active.
TEST(AppRun, TraceObjectsListsTheScene) {
  auto r = RunHeadless({"--scene", "NaidiBukvu", "--until", "0", "--trace-objects"});
  auto objs = r.Events("objects");
  ASSERT_EQ(objs.size(), 1u);
  bool found = false;
  for (auto& o : objs[0]["list"])
    if (o["path"] == "Cards/Card2") {
      found = true;
      EXPECT_TRUE(o["active"].get<bool>());
      EXPECT_EQ(o["pos"].size(), 3u);
      EXPECT_NE(std::find(o["components"].begin(), o["components"].end(), "BoxCollider2D"), o["components"].end());
    }
  EXPECT_TRUE(found);
}

// Faults on the command line or in the script stop the program before it starts, with code 2.
TEST(AppRun, BadArgumentsAndScriptsAreRefused) {
  struct Case {
    std::vector<std::string> args;
    std::string script;
    std::string message;
  } cases[] = {
      {{"--fps", "0"}, "", "--fps"},
      {{"--lang", "French"}, "", "English or Russian"},
      {{"--bogus"}, "", "unknown option --bogus"},
      {{"--seed", "x"}, "", "--seed"},
      {{}, "1.0 jump Cards/Card0\n", ":1: unknown command 'jump'"},
      {{}, "# fine\nsoon tap Cards/Card0\n", ":2: expected a time"},
      {{}, "1 drag A\n", ":1: drag needs two targets"},
      {{}, "1 key menu\n", ":1: the only key is 'back'"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.message);
    auto args = c.args;
    args.insert(args.end(), {"--scene", "NaidiBukvu", "--until", "1"});
    auto r = RunHeadless(args, c.script);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.stderrText.find(c.message), std::string::npos) << r.stderrText;
    EXPECT_TRUE(r.trace.empty());
  }
}

// An unknown scene or a missing target is reported, never a crash.
TEST(AppRun, MissingSceneAndMissingTargetAreLogged) {
  auto r = RunHeadless({"--scene", "Nowhere", "--until", "1"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.stderrText.find("no scene 'Nowhere'"), std::string::npos);
  auto t = RunHeadless({"--scene", "NaidiBukvu", "--until", "1"}, "0.5 tap Cards/Card9\n");
  EXPECT_EQ(t.exitCode, 0);
  ASSERT_EQ(t.Events("log").size(), 1u);
  EXPECT_EQ(t.Events("log")[0]["text"], "script line 1: no object 'Cards/Card9'");
}

// A script saved with a byte-order mark plays; a target named with bytes that are not UTF-8, or a
// name of megabytes, is said cut short, and the trace stays JSON (the bytes as U+FFFD); so does stderr.
TEST(AppRun, OddScriptsAreReadAndSaidShort) {
  struct Case {
    std::string script;
    std::string log;
  } cases[] = {
      {"\xEF\xBB\xBF" "0.5 tap Cards/Card9\n", "script line 1: no object 'Cards/Card9'"},
      {"0.5 tap Cards/\xFF\xC0\x80x\xE2\x82\n", "script line 1: no object 'Cards/\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBDx\xEF\xBF\xBD\xEF\xBF\xBD'"},
      {"0.5 tap " + std::string(10 << 20, 'n') + "\n", "script line 1: no object '" + std::string(100, 'n') + "...'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.log.substr(0, 60));
    auto t = RunHeadless({"--scene", "NaidiBukvu", "--until", "1"}, c.script);
    EXPECT_EQ(t.exitCode, 0) << t.stderrText.substr(0, 300);
    ASSERT_EQ(t.Events("log").size(), 1u);
    EXPECT_EQ(t.Events("log")[0]["text"], c.log);
    EXPECT_LT(t.stderrText.size(), 1000u);
  }
}

}  // namespace

namespace {
// Every option of the program: a value to give it and what it must set. --help names exactly these,
// and each is accepted as "--name value" and as "--name=value".
struct OptionCase {
  const char* flag;
  const char* value;  // nullptr: a switch
  std::function<bool(const zv::AppOptions&)> took;
};
const std::vector<OptionCase>& Options() {
  using O = zv::AppOptions;
  static const std::vector<OptionCase> cases = {
      {"--headless", nullptr, [](const O& o) { return o.mode == O::Headless; }},
      {"--screenshot", "f.png", [](const O& o) { return o.mode == O::Screenshot && o.screenshot == "f.png"; }},
      {"--at", "2.5", [](const O& o) { return o.at == 2.5; }},
      {"--scene", "NaidiBukvu", [](const O& o) { return o.scene == "NaidiBukvu"; }},
      {"--seed", "42", [](const O& o) { return o.seed == 42ull; }},
      {"--lang", "Russian", [](const O& o) { return o.lang == "Russian"; }},
      {"--prefs", "p.json", [](const O& o) { return o.prefs == "p.json"; }},
      {"--script", "s.txt", [](const O& o) { return o.script == "s.txt"; }},
      {"--trace", "-", [](const O& o) { return o.trace == "-"; }},
      {"--trace-objects", nullptr, [](const O& o) { return o.traceObjects; }},
      {"--until", "7", [](const O& o) { return o.until == 7.0; }},
      {"--fps", "30", [](const O& o) { return o.fps == 30; }},
      {"--scene-ready-delay", "0.25", [](const O& o) { return o.sceneReadyDelay == 0.25f; }},
      {"--fullscreen", nullptr, [](const O& o) { return o.fullscreen; }},
      {"--renderer", "software", [](const O& o) { return o.renderer == "software"; }},
      {"--network", "on", [](const O& o) { return o.network == true; }},
      {"--assets", "/a", [](const O& o) { return o.assets == "/a"; }},
      {"--about", nullptr, [](const O& o) { return o.about; }},
      {"--version", nullptr, [](const O& o) { return o.version; }},
      {"--help", nullptr, [](const O& o) { return o.help; }},
  };
  return cases;
}

// The options --help lists: the first word of each line that begins with two blanks and "--".
std::vector<std::string> HelpOptions() {
  std::vector<std::string> flags;
  std::istringstream in(zv::UsageText());
  for (std::string line; std::getline(in, line);)
    if (line.rfind("  --", 0) == 0) flags.push_back(line.substr(2, line.find(' ', 2) - 2));
  return flags;
}

TEST(AppRun, HelpNamesEveryOptionAndEveryOptionIsAccepted) {
  std::vector<std::string> table;
  for (const OptionCase& c : Options()) table.push_back(c.flag);
  EXPECT_EQ(HelpOptions(), table);
  for (const OptionCase& c : Options()) {
    SCOPED_TRACE(c.flag);
    std::vector<std::vector<std::string>> forms = {{c.flag}};
    if (c.value) forms = {{c.flag, c.value}, {std::string(c.flag) + "=" + c.value}, {c.flag, c.value, "--"}};
    for (auto& args : forms) {
      zv::AppOptions o;
      std::string err;
      EXPECT_TRUE(zv::ParseArgs(args, o, err)) << args[0] << ": " << err;
      EXPECT_TRUE(c.took(o)) << args[0];
    }
    if (!c.value) {
      // A switch takes no value, and a flag with a value needs it.
      zv::AppOptions o;
      std::string err;
      EXPECT_FALSE(zv::ParseArgs({std::string(c.flag) + "=1"}, o, err));
      EXPECT_NE(err.find("takes no value"), std::string::npos) << err;
    } else {
      zv::AppOptions o;
      std::string err;
      EXPECT_FALSE(zv::ParseArgs({c.flag}, o, err));
      EXPECT_NE(err.find("needs a value"), std::string::npos) << err;
    }
  }
}

// "--" ends the options; the program takes no other words, before it or after it.
TEST(AppRun, DoubleDashEndsTheOptions) {
  struct Case {
    std::vector<std::string> args;
    bool ok;
    const char* message;
  } cases[] = {
      {{"--"}, true, ""},
      {{"--lang=Russian", "--"}, true, ""},
      {{"--", "--lang"}, false, "unexpected argument --lang"},
      {{"--", "game"}, false, "unexpected argument game"},
      {{"game"}, false, "unknown option game"},
      {{"--lang=French"}, false, "English or Russian"},
      {{"--lang="}, false, "English or Russian"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back());
    zv::AppOptions o;
    std::string err;
    EXPECT_EQ(zv::ParseArgs(c.args, o, err), c.ok) << err;
    EXPECT_NE(err.find(c.message), std::string::npos) << err;
  }
}

// Numbers that are no number, or that would make a run without end or a frame rate of no value, are
// refused as any other fault of the options is.
TEST(AppRun, OddNumbersAreRefused) {
  struct Case {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{"--fps", "nan"}, "--fps"},
      {{"--fps", "-nan"}, "--fps"},
      {{"--fps", "inf"}, "--fps"},
      {{"--until", "nan"}, "--until: not a number"},
      {{"--until", "inf"}, "--until: not a number"},
      {{"--until", "1e308"}, "--until: a time from 0 to 1000000 seconds"},
      {{"--until", "-1"}, "--until: a time from 0"},
      {{"--scene-ready-delay", "nan"}, "--scene-ready-delay: not a number"},
      {{"--scene-ready-delay", "1e300"}, "--scene-ready-delay: a time"},
      {{"--scene-ready-delay", "-5"}, "--scene-ready-delay: a time"},
      {{"--at", "infinity"}, "--at: not a number"},
      {{"--seed", "-1"}, "--seed: not a whole number"},
      {{"--seed", " 5"}, "--seed: not a whole number"},
      {{"--seed", "99999999999999999999999"}, "--seed: not a whole number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args[1]);
    zv::AppOptions o;
    std::string err;
    EXPECT_FALSE(zv::ParseArgs(c.args, o, err));
    EXPECT_NE(err.find(c.message), std::string::npos) << err;
  }
  zv::AppOptions o;
  std::string err;
  EXPECT_TRUE(zv::ParseArgs({"--until", "1000000", "--seed", "18446744073709551615", "--scene-ready-delay", "0"}, o, err)) << err;
  EXPECT_EQ(o.seed, 18446744073709551615ull);
}

int MainWith(std::vector<std::string> args, std::string& out, std::string& err) {
  args.insert(args.begin(), "zoravik");
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  int rc = zv::Main(static_cast<int>(argv.size()), argv.data());
  err = testing::internal::GetCapturedStderr();
  out = testing::internal::GetCapturedStdout();
  return rc;
}

// --version prints the version alone and exits 0; --help the usage; a bad option exits 2.
TEST(AppRun, VersionHelpAndExitCodes) {
  zvtest::TempDir dir;
  struct Case {
    std::vector<std::string> args;
    int rc;
    std::string out;     // the whole of stdout, or a part when `part`
    bool part;
    const char* err;     // a part of stderr; empty: none at all
  } cases[] = {
      {{"--version"}, 0, std::string("zoravik ") + ZV_VERSION + "\n", false, ""},
      {{"--lang=Russian", "--version"}, 0, std::string("zoravik ") + ZV_VERSION + "\n", false, ""},
      {{"--help"}, 0, zv::UsageText(), false, ""},
      {{"--version=2"}, 2, "", false, "--version takes no value"},
      {{"--bogus"}, 2, "", false, "unknown option --bogus"},
      // A script that is a folder, or a device without end, is refused, not read as nothing or for ever.
      {{"--headless", "--script", "/tmp"}, 2, "", false, "cannot read the script /tmp: is a folder"},
      {{"--headless", "--script", "/dev/zero"}, 2, "", false, "the script /dev/zero is larger than 64 MB"},
      // A trace that cannot be written whole fails the run.
      {{"--headless", "--scene", "NaidiBukvu", "--until", "1", "--lang", "English", "--prefs", dir.File("s.json"),
        "--trace", "/dev/full"}, 1, "", false,
       "cannot write the trace /dev/full: No space left on device"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.front());
    std::string out, err;
    EXPECT_EQ(MainWith(c.args, out, err), c.rc);
    EXPECT_EQ(out, c.out);
    if (!*c.err) EXPECT_EQ(err, "");
    else EXPECT_NE(err.find(c.err), std::string::npos) << err;
  }
}

}  // namespace

namespace {
// The credit line that the licences of the pictures, voices and font ask for is shown, in either language.
TEST(AppRun, AboutShowsTheCredits) {
  zvtest::TempDir dir;
  std::string prefs = dir.File("settings.json");
  for (std::string lang : {"English", "Russian"}) {
    std::vector<std::string> args{"zoravik", "--about", "--lang", lang, "--prefs", prefs};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    testing::internal::CaptureStdout();
    int rc = zv::Main(static_cast<int>(argv.size()), argv.data());
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(rc, 0);
    EXPECT_NE(out.find("Twemoji"), std::string::npos) << out;
    EXPECT_NE(out.find(lang == "Russian" ? "Картинки" : "Pictures"), std::string::npos) << out;
  }
}
}  // namespace

namespace {
// Both scenes fit a windowed view to a ratio of 1.6 when the screen changes, writing the size
// before and after; full screen keeps whatever the screen is.
TEST(AppRun, ScenesFitAWindowToTheirRatio) {
  struct Case {
    const char* scene;
    bool full;
    std::vector<std::string> logs;
  } cases[] = {
      {"_Main", false,
       {"Screen width: 1000 Screen height: 1000", "Screen width: 1000 Screen height: 1000",
        "Screen width: 1000 Screen height: 625", "Screen width: 1000 Screen height: 625"}},
      {"NaidiBukvu", false,
       {"Screen width: 1000 Screen height: 1000", "Screen width: 1000 Screen height: 1000",
        "Screen width: 1000 Screen height: 625", "Screen width: 1000 Screen height: 625"}},
      {"_Main", true, {"Screen width: 1000 Screen height: 1000", "Screen width: 1000 Screen height: 1000"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.scene) + (c.full ? " full screen" : " windowed"));
    std::vector<std::string> args{"--scene", c.scene, "--until", "2"};
    if (c.full) args.push_back("--fullscreen");
    auto r = RunHeadless(args, "1.0 resize 1000 1000\n");
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    std::vector<std::string> logs;
    for (auto& l : r.Events("log")) {
      std::string text = l["text"];
      if (text.rfind("Screen width: ", 0) == 0) logs.push_back(text);
    }
    EXPECT_EQ(logs, c.logs);
  }
}

// Resizes close together, whatever their gap, settle within a few frames at the last size asked,
// fitted; the trace then stays quiet (no size coming back a frame late to start the fitter over).
TEST(AppRun, ResizesCloseTogetherSettle) {
  struct Case {
    const char* script;
    int w, h;
  } cases[] = {
      {"1.0 resize 1280 900\n1.017 resize 1000 700\n", 1000, 625},
      {"1.0 resize 1280 900\n1.0 resize 1000 700\n", 1000, 625},
      {"1.0 resize 1280 900\n1.034 resize 1000 700\n1.05 resize 1366 900\n", 1366, 853},
      {"1.0 resize 900 900\n1.017 resize 900 900\n1.034 resize 1000 700\n", 1000, 625},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    auto r = RunHeadless({"--scene", "_Main", "--until", "4"}, c.script);
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    std::vector<std::string> sizes;
    double lastAt = 0;
    for (auto& l : r.Events("log")) {
      std::string text = l["text"];
      if (text.rfind("Screen width: ", 0) != 0) continue;
      sizes.push_back(text);
      lastAt = l["t"].get<double>();
    }
    ASSERT_FALSE(sizes.empty());
    EXPECT_LE(sizes.size(), 16u);
    EXPECT_LT(lastAt, 1.2) << "still resizing at " << lastAt;
    EXPECT_EQ(sizes.back(), "Screen width: " + std::to_string(c.w) + " Screen height: " + std::to_string(c.h));
  }
}

// The menu's buttons take no tap before they have grown in: Exit tapped at its centre at 0.4 s does
// nothing, and at 3 s it quits.
TEST(AppRun, ButtonsNotYetShownTakeNoTap) {
  struct Case {
    const char* at;
    bool quits;
  } cases[] = {{"0.05", false}, {"0.4", false}, {"3.0", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.at);
    auto r = RunHeadless({"--scene", "_Main", "--until", "4"}, std::string(c.at) + " tap Exit\n");
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    EXPECT_EQ(r.Events("quit").size(), c.quits ? 1u : 0u);
  }
}
}  // namespace
