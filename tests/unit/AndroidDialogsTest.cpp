// The toast and dialog bridge: the platform's toast and dialog of the same shape, answers off the main
// thread, and the listener that carries an answer.
#include <gtest/gtest.h>

#include <atomic>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Trace.h"
#include "engine/headless/HeadlessBackend.h"
#include "engine/core/InputScript.h"
#include "shell/AndroidDialogs.h"
#include "shell/ButtonListener.h"
#include "support/EngineFixture.h"

namespace {
using nlohmann::json;

// An engine whose backend answers dialogs from `script`; frames at 60 per second.
struct ScriptedEngine {
  explicit ScriptedEngine(const std::string& script) : backend(zv::ParseInputScript(script).commands) {
    zv::trace::SetSink([this](const std::string& l) { lines.push_back(json::parse(l)); });
    zv::EngineOptions o;
    o.prefsFile = tmp.File("settings.json");
    o.language = "English";
    engine = std::make_unique<zv::Engine>(backend, o);
  }
  ~ScriptedEngine() {
    engine.reset();
    zv::trace::SetSink(nullptr);
  }
  void RunUntil(double t) {
    while (frame / 60.0 <= t + 1e-9) engine->Frame(static_cast<double>(frame++) / 60.0);
  }
  std::vector<json> Lines(const std::string& ev) const {
    std::vector<json> out;
    for (auto& j : lines)
      if (j["ev"] == ev) out.push_back(j);
    return out;
  }
  zvtest::TempDir tmp;
  zv::HeadlessBackend backend;
  std::unique_ptr<zv::Engine> engine;
  std::vector<json> lines;
  std::uint64_t frame = 0;
};

// A listener runs its action on every click, whichever dialog and button it is told of; without an
// action a click does nothing.
TEST(ButtonListener, ClickRunsTheActionWhateverTheArguments) {
  int runs = 0;
  zv::ButtonListener l([&] { ++runs; });
  int dialog = 0;
  l.onClick(&dialog, -1);
  l.onClick(nullptr, 7);
  EXPECT_EQ(runs, 2);
  zv::ButtonListener empty{nullptr};
  empty.onClick(nullptr, -1);  // must not throw
}

// The toast is short unless asked to be long.
TEST(AndroidDialogs, ToastLengthFollowsTheFlag) {
  ScriptedEngine e("");
  zv::AndroidDialogs::ShowToast("short one", false);
  zv::AndroidDialogs::ShowToast("long one", true);
  auto toasts = e.Lines("toast");
  ASSERT_EQ(toasts.size(), 2u);
  EXPECT_EQ(toasts[0]["text"], "short one");
  EXPECT_EQ(toasts[0]["long"], false);
  EXPECT_EQ(toasts[1]["text"], "long one");
  EXPECT_EQ(toasts[1]["long"], true);
}

// The dialog shows its texts in their places; a button runs its own action, off the main thread;
// a dismissal runs neither, and a dialog that can't be dismissed stays open for an answer.
TEST(AndroidDialogs, AnswersRunTheirOwnActionOffTheMainThread) {
  struct Case {
    const char* script;
    bool cancelable;
    const char* ran;  // "positive", "negative" or ""
  } cases[] = {
      {"0.1 dialog positive\n", true, "positive"},
      {"0.1 dialog negative\n", true, "negative"},
      {"0.1 dialog cancel\n", true, ""},
      {"0.1 dialog cancel\n0.2 dialog negative\n", false, "negative"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    ScriptedEngine e(c.script);
    e.RunUntil(0);
    std::vector<std::string> ran;
    std::atomic<bool> offMain{false};
    const auto main = std::this_thread::get_id();
    zv::AndroidDialogs::ShowAlertDialog(
        "Title", "Message", "Yes", "No",
        [&] {
          ran.push_back("positive");
          offMain = std::this_thread::get_id() != main;
        },
        [&] {
          ran.push_back("negative");
          offMain = std::this_thread::get_id() != main;
        },
        c.cancelable);
    e.RunUntil(0.5);
    auto dialogs = e.Lines("dialog");
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0]["title"], "Title");
    EXPECT_EQ(dialogs[0]["message"], "Message");
    EXPECT_EQ(dialogs[0]["positive"], "Yes");
    EXPECT_EQ(dialogs[0]["negative"], "No");
    EXPECT_EQ(dialogs[0]["cancelable"], c.cancelable);
    if (*c.ran) {
      ASSERT_EQ(ran.size(), 1u);
      EXPECT_EQ(ran[0], c.ran);
      EXPECT_TRUE(offMain) << "the answer ran on the main thread";
    } else {
      EXPECT_TRUE(ran.empty());
    }
  }
}

}  // namespace
