// The dialog the app draws itself (here on the offscreen video driver with no X display). Driven
// through SDL's event queue, in this process.
#include <gtest/gtest.h>

#include <SDL.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "engine/core/Engine.h"
#include "engine/core/SceneFile.h"
#include "engine/sdl/SdlBackend.h"
#include "platform/Registry.h"
#include "platform/Rendering.h"
#include "app/SystemComponents.h"
#include "support/EngineFixture.h"

namespace {
using namespace zv;

class ClickLog : public Component {
  ZV_COMPONENT(ClickLog)
 public:
  static int& Clicks() {
    static int n = 0;
    return n;
  }
  bool HandlesPointer(PointerEventType t) const override { return t == PointerEventType::Click; }
  void OnPointer(const PointerEvent&) override { ++Clicks(); }
};

class OwnDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const char* d = std::getenv("DISPLAY")) display_ = d;
    unsetenv("DISPLAY");
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    RegisterSystemComponents();
    RegisterComponent<ClickLog>();
    ClickLog::Clicks() = 0;
    backend_ = std::make_unique<SdlBackend>(SdlConfig{}, std::vector<ScriptCommand>{});
    ASSERT_TRUE(backend_->ok()) << backend_->error();
    EngineOptions o;
    o.prefsFile = tmp.File("settings.json");
    o.seeded = true;
    engine_ = std::make_unique<Engine>(*backend_, o);
    backend_->Attach();
    // A target over the whole view: any click that gets through lands on it.
    auto b = BuildSceneFromText(R"({"format":1,"objects":[
      {"name":"Main Camera","components":[{"type":"Camera"}]},
      {"name":"Everything","components":[{"type":"BoxCollider2D","size":[40,40]},{"type":"ClickLog"}]}]})", "dlg.json");
    ASSERT_TRUE(b.ok());
    auto scene = std::make_unique<SceneData>();
    scene->name = "dlg";
    scene->roots = std::move(b.roots);
    engine_->ReplaceScene(std::move(scene));
    Frames(2);
  }
  void TearDown() override {
    if (backend_) backend_->Detach();
    engine_.reset();
    backend_.reset();
    if (!display_.empty()) setenv("DISPLAY", display_.c_str(), 1);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      engine_->Frame(frame_++ / 60.0);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
  void Key(SDL_Scancode code) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.scancode = code;
    SDL_PushEvent(&e);
  }
  void Click(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
    e.type = SDL_MOUSEBUTTONUP;
    SDL_PushEvent(&e);
  }
  // Shows a dialog and runs frames until it is up (it comes through the event queue).
  void Show(bool cancelable) {
    backend_->ShowDialog("Title", "Message", "Yes", "No", cancelable, [this](int a) {
      answerThread_ = std::this_thread::get_id();
      answer_ = a;
    });
    for (int i = 0; i < 100 && !Open(); ++i) Frames(1);
  }
  // Whether the dialog takes the pointer: a click in a corner reaches the scene only without it.
  bool Open() {
    int before = ClickLog::Clicks();
    Click(5, 5);
    Frames(1);
    return ClickLog::Clicks() == before;
  }
  int WaitAnswer() {
    for (int i = 0; i < 500 && answer_ == 99; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return answer_;
  }

  zvtest::TempDir tmp;
  std::string display_;
  std::unique_ptr<SdlBackend> backend_;
  std::unique_ptr<Engine> engine_;
  std::uint64_t frame_ = 0;
  std::atomic<int> answer_{99};
  std::thread::id answerThread_;
};

// The app's own dialog takes every click while it is open,
// Enter answers with the positive button, and the answer runs off the main thread.
TEST_F(OwnDialogTest, TakesThePointerAndAnswersOffTheMainThread) {
  Click(5, 5);
  Frames(1);
  EXPECT_EQ(ClickLog::Clicks(), 1) << "without a dialog the click reaches the scene";
  Show(true);
  ASSERT_TRUE(Open()) << "no dialog came up";
  Key(SDL_SCANCODE_RETURN);
  Frames(1);
  EXPECT_EQ(WaitAnswer(), 1);
  EXPECT_NE(answerThread_, std::this_thread::get_id());
  EXPECT_FALSE(Open()) << "closed after its answer";
}

// Back dismisses a dialog that can be dismissed, with no answer; one that cannot stays.
TEST_F(OwnDialogTest, BackDismissesOnlyWhatCanBeDismissed) {
  Show(false);
  Key(SDL_SCANCODE_ESCAPE);
  Frames(3);
  EXPECT_EQ(answer_, 99);
  EXPECT_TRUE(Open());
  Key(SDL_SCANCODE_RETURN);
  Frames(1);
  EXPECT_EQ(WaitAnswer(), 1);

  answer_ = 99;
  Show(true);
  Key(SDL_SCANCODE_AC_BACK);
  Frames(1);
  EXPECT_EQ(WaitAnswer(), 0);
  EXPECT_FALSE(Open());
}

}  // namespace
