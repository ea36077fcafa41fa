// Where the program finds its assets from its own place: installed under any prefix, beside the
// program, or in the source tree while it is still in its build tree.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/Engine.h"
#include "support/EngineFixture.h"

namespace {
namespace fs = std::filesystem;

void MakeRoot(const fs::path& dir) {
  fs::create_directories(dir / "scenes");
  zvtest::WriteFile((dir / "scenes" / "list.json").string(), "[]");
}

TEST(AssetsRootTest, FoundFromTheProgramsPlace) {
  zvtest::TempDir tmp;
  const fs::path t = tmp.path();
  MakeRoot(t / "usr" / "share" / "zoravik");
  MakeRoot(t / "portable" / "assets");
  MakeRoot(t / "src" / "assets");
  // An installed copy whose tree also has an assets folder above it still takes its own.
  MakeRoot(t / "usr" / "assets");
  struct Case {
    fs::path exe;
    fs::path expect;
  } cases[] = {
      {t / "usr" / "bin" / "zoravik", t / "usr" / "share" / "zoravik"},
      {t / "portable" / "zoravik", t / "portable" / "assets"},
      {t / "portable" / "bin" / "x" / "zoravik", t / "portable" / "assets"},
      {t / "build" / "debug" / "zoravik", t / "src" / "assets"},
      {t / "build" / "debug" / "tests" / "zv_tests", t / "src" / "assets"},
      // Neither installed nor in the build tree: the installed place, never the build machine's source tree.
      {t / "elsewhere" / "bin" / "zoravik", t / "elsewhere" / "share" / "zoravik"},
      {t / "build" / "debugging" / "zoravik", t / "build" / "share" / "zoravik"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(zv::FindAssetsRootFor(c.exe, t / "build" / "debug", t / "src" / "assets"), c.expect.string())
        << c.exe;
}

}  // namespace
