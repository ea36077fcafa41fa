// The real program on a copy of the assets with one file broken (empty, junk, a folder in its place, a
// link to a device that never ends):
// it says so in a line on stderr and runs on, or refuses to start with code 1 when the file is one it
// cannot start without, and never crashes, hangs or reports a sanitizer fault.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "support/EngineFixture.h"
#include "support/Process.h"

namespace {
namespace fs = std::filesystem;

const fs::path kAssets = fs::weakly_canonical(fs::path(ZV_TEST_DATA) / ".." / ".." / "assets");

struct Broken {
  const char* name;
  const char* file;     // under the assets
  const char* scene;    // the scene that uses it
  bool drawn;           // read when drawn: the run takes a screenshot
  int exitCode;         // 1: the program cannot start without it
  const char* says;     // part of the line said; "" when the file is only looked for, not read
  const char* saysIfFolder;
  const char* saysIfEndless;
};

void PrintTo(const Broken& b, std::ostream* os) { *os << b.file; }

class BrokenAsset : public testing::TestWithParam<Broken> {};

// A copy of the assets made of links to the real files, but for `file`, which is left out.
void LinkCopy(const fs::path& from, const fs::path& to, const fs::path& leaveOut) {
  fs::create_directories(to);
  for (const auto& e : fs::directory_iterator(from)) {
    const fs::path target = to / e.path().filename();
    if (e.path() == leaveOut) continue;
    if (e.is_directory()) LinkCopy(e.path(), target, leaveOut);
    else fs::create_symlink(e.path(), target);
  }
}

TEST_P(BrokenAsset, IsSaidAndTheProgramRunsOnOrRefusesToStart) {
  const Broken& b = GetParam();
  std::mt19937 rng(7);
  std::string junk(4096, '\0');
  for (char& c : junk) c = static_cast<char>(rng());
  enum Form { File, Folder, Endless };
  struct Kind {
    const char* name;
    std::string content;
    Form form;
  } kinds[] = {{"empty", "", File}, {"junk", junk, File}, {"folder", "", Folder}, {"endless", "", Endless}};
  for (const Kind& k : kinds) {
    SCOPED_TRACE(k.name);
    zvtest::TempDir dir;
    const fs::path root = fs::path(dir.path()) / "assets";
    LinkCopy(kAssets, root, kAssets / b.file);
    if (k.form == Folder) fs::create_directories(root / b.file);
    else if (k.form == Endless) fs::create_symlink("/dev/zero", root / b.file);
    else zvtest::WriteFile((root / b.file).string(), k.content);
    std::vector<std::string> argv{ZV_BINARY, "--scene", b.scene, "--assets", root.string(), "--prefs",
                                  dir.File("settings.json"), "--lang", "English"};
    if (b.drawn) argv.insert(argv.end(), {"--screenshot", dir.File("shot.png"), "--at", "1"});
    else argv.insert(argv.end(), {"--headless", "--until", "2", "--fps", "10"});
    // A reader that reads without end is stopped well before it takes the machine's memory.
    zvtest::Proc p =
        zvtest::RunProcess(argv, zvtest::Environment({"ASAN_OPTIONS=detect_leaks=0:hard_rss_limit_mb=2000"}), 60);
    ASSERT_FALSE(p.timedOut);
    EXPECT_EQ(p.exitCode, b.exitCode) << p.err.substr(0, 2000);
    for (const char* bad : {"runtime error", "Sanitizer", "terminate called"}) {
      EXPECT_EQ(p.err.find(bad), std::string::npos) << p.err.substr(0, 2000);
    }
    const std::string says = k.form == Folder ? b.saysIfFolder : k.form == Endless ? b.saysIfEndless : b.says;
    if (!says.empty()) {
      EXPECT_NE(p.err.find(says), std::string::npos) << p.err.substr(0, 2000);
    }
    if (b.drawn && b.exitCode == 0) {
      EXPECT_TRUE(fs::exists(dir.File("shot.png")));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Files, BrokenAsset,
    testing::Values(
        Broken{"SceneList", "scenes/list.json", "_Main", false, 1, "scenes/list.json: ",
               "is a folder", "list.json: is not a regular file"},
        Broken{"MainMenu", "scenes/_Main.json", "_Main", false, 1, "_Main.json: line 1",
               "_Main.json: is a folder, not a file",
               "_Main.json: is not a regular file"},
        Broken{"Game", "scenes/NaidiBukvu.json", "NaidiBukvu", false, 1, "NaidiBukvu.json: line 1",
               "NaidiBukvu.json: is a folder, not a file",
               "NaidiBukvu.json: is not a regular file"},
        Broken{"Config", "config.json", "_Main", false, 0, "config.json: ", "config.json: is a folder", ""},
        Broken{"Phrases", "strings/strings.json", "_Main", false, 0, "strings.json: ",
               "strings.json: is a folder", "strings.json: is not a regular file"},
        Broken{"Verses", "strings/verses.json", "A", false, 0, "verses.json: ",
               "verses.json: is a folder", "verses.json: is not a regular file"},
        Broken{"Prefab", "resources/Prefabs/Backdrop.prefab.json", "_Main", false, 1, "no prefab 'Prefabs/Backdrop'",
               "no prefab 'Prefabs/Backdrop'", "no prefab 'Prefabs/Backdrop'"},
        Broken{"Animator", "resources/Animations/A_Alligator.anim.json", "A", false, 0, "A_Alligator",
               "no animator asset 'Animations/A_Alligator'", "no animator asset 'Animations/A_Alligator'"},
        Broken{"Picture", "resources/UI/card.png", "NaidiBukvu", true, 0, "card.png: not a PNG file", "", ""},
        Broken{"Drawing", "resources/LetterScenes/A/Apple_Apple.svg", "A", true, 0, "Apple_Apple.svg: not an SVG",
               "", ""},
        Broken{"Font", "fonts/Andika-Regular.ttf", "NaidiBukvu", true, 0, "Andika-Regular.ttf: cannot be opened as a font",
               "", ""}),
    [](const testing::TestParamInfo<Broken>& i) { return std::string(i.param.name); });

}  // namespace
