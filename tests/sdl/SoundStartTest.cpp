// A window's sound opens once its first frame is out: the sound's commands given before it are held
// and then carried out, in order.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/sdl/SdlAudio.h"
#include "engine/sdl/SdlBackend.h"
#include "platform/Assets.h"
#include "sdl/SdlTestSupport.h"
#include "support/EngineFixture.h"

namespace {
using namespace zv;

class SoundStartTest : public zvsdl::XvfbSuite {
 protected:
  void SetUp() override {
    XvfbSuite::SetUp();
    if (HasFatalFailure()) return;
    UseSoftwareWindow();
  }
  zvtest::TempDir tmp;
};

TEST_F(SoundStartTest, CommandsBeforeTheFirstFrameAreCarriedOutAfterIt) {
  SdlBackend backend(SdlConfig{}, {});
  ASSERT_TRUE(backend.ok()) << backend.error();
  EngineOptions o;
  o.prefsFile = tmp.File("settings.json");
  Engine engine(backend, o);
  backend.Attach();
  auto& audio = static_cast<SdlAudio&>(backend.Audio());
  ClipRef clip = Assets::LoadClip("Sound/key");
  ASSERT_TRUE(clip);
  audio.Play(7, clip, 1, 1, true, 0);
  audio.Play(3, clip, 1, 1, true, 0);
  EXPECT_FALSE(audio.released());
  EXPECT_TRUE(audio.Sources().empty());
  engine.Frame(0);
  ASSERT_EQ(backend.presents(), 1u);
  EXPECT_TRUE(audio.released());
  EXPECT_EQ(audio.Sources(), (std::vector<std::uint64_t>{7, 3}));
  backend.Detach();
}

}  // namespace
