#pragma once
// The program's window backend and engine as the window benchmarks drive them: SDL's software
// renderer (the program's own choice on a machine without a GPU, `--renderer software`), no sound,
// a fixed seed and a settings file of the bench's own.
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/SystemComponents.h"
#include "engine/core/Engine.h"
#include "engine/sdl/SdlBackend.h"

namespace zvbench {

struct BenchWindow {
  std::unique_ptr<zv::SdlBackend> backend;
  std::unique_ptr<zv::Engine> engine;
  struct Options {
    std::string prefsFile = {};
    const char* driver = "offscreen";  // no display needed; its screen is 1024x768 at most
    int width = 1280, height = 800;
    bool fullscreen = false;
    std::string assets = {};  // "": the program's own
  };
  explicit BenchWindow(const Options& opt) {
    setenv("SDL_VIDEODRIVER", opt.driver, 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    zv::RegisterSystemComponents();
    zv::SdlConfig config;
    config.renderer = zv::RendererChoice::Software;
    config.width = opt.width;
    config.height = opt.height;
    config.fullscreen = opt.fullscreen;
    backend = std::make_unique<zv::SdlBackend>(config, std::vector<zv::ScriptCommand>{});
    zv::EngineOptions o;
    o.seeded = true;
    o.seed = 7;
    o.prefsFile = opt.prefsFile;
    o.assetsRoot = opt.assets;
    engine = std::make_unique<zv::Engine>(*backend, o);
    backend->Attach();
  }
  ~BenchWindow() { backend->Detach(); }
};

}  // namespace zvbench
