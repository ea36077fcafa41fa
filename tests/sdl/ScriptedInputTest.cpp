// A script plays the same in the window as headless, however many events one frame gives: more than
// SDL's event queue holds (65535) are not dropped. The window backend in this process, on SDL's
// offscreen video driver.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "app/SystemComponents.h"
#include "engine/core/Engine.h"
#include "engine/core/InputScript.h"
#include "engine/core/SceneFile.h"
#include "engine/headless/HeadlessBackend.h"
#include "engine/sdl/SdlBackend.h"
#include "platform/Registry.h"
#include "support/EngineFixture.h"

namespace {
using namespace zv;

class TapCount : public Component {
  ZV_COMPONENT(TapCount)
 public:
  static int& Taps() {
    static int n = 0;
    return n;
  }
  bool HandlesPointer(PointerEventType t) const override { return t == PointerEventType::Click; }
  void OnPointer(const PointerEvent&) override { ++Taps(); }
};

// The taps that reach a target over the whole view when `script` plays on `backend`.
int TapsPlayed(Backend& backend, const std::string& prefs, const std::function<void()>& attach,
               const std::function<void()>& detach) {
  TapCount::Taps() = 0;
  EngineOptions o;
  o.prefsFile = prefs;
  o.seeded = true;
  Engine engine(backend, o);
  attach();
  auto b = BuildSceneFromText(R"({"format":1,"objects":[
    {"name":"Main Camera","components":[{"type":"Camera"}]},
    {"name":"Everything","components":[{"type":"BoxCollider2D","size":[40,40]},{"type":"TapCount"}]}]})", "taps.json");
  EXPECT_TRUE(b.ok());
  auto scene = std::make_unique<SceneData>();
  scene->name = "taps";
  scene->roots = std::move(b.roots);
  engine.ReplaceScene(std::move(scene));
  for (int n = 0; n < 30; ++n) engine.Frame(n / 60.0);
  detach();
  return TapCount::Taps();
}

TEST(ScriptedInputTest, EveryTapOfAFloodedFramePlaysInTheWindowAsHeadless) {
  zvtest::TempDir tmp;
  std::string display;
  if (const char* d = std::getenv("DISPLAY")) display = d;
  unsetenv("DISPLAY");
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_RENDER_DRIVER", "software", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  RegisterSystemComponents();
  RegisterComponent<TapCount>();
  // 40,000 taps in one frame: 80,000 events, with the mouse's and a finger's mixed.
  constexpr int kTaps = 40000;
  std::string script;
  for (int i = 0; i < kTaps; ++i) script += i % 2 ? "0.1 tap @0,0\n" : "0.1 tap @1,1 finger 1\n";
  auto parsed = ParseInputScript(script);
  ASSERT_TRUE(parsed.errors.empty());

  HeadlessBackend headless(parsed.commands);
  const int inHeadless = TapsPlayed(headless, tmp.File("h.json"), [] {}, [] {});
  SdlBackend window(SdlConfig{}, parsed.commands);
  ASSERT_TRUE(window.ok()) << window.error();
  const int inWindow = TapsPlayed(window, tmp.File("w.json"), [&] { window.Attach(); }, [&] { window.Detach(); });
  if (!display.empty()) setenv("DISPLAY", display.c_str(), 1);
  EXPECT_EQ(inHeadless, kTaps);
  EXPECT_EQ(inWindow, kTaps);
}

}  // namespace
