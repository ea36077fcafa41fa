#include "engine/sdl/SdlBackend.h"

#include <SDL.h>
#include <SDL_image.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <thread>
#include <unordered_set>

#include "engine/core/Engine.h"
#include "engine/core/Text.h"
#include "engine/sdl/OwnDialog.h"
#include "engine/sdl/Platform.h"
#include "engine/sdl/SceneRenderer.h"
#include "engine/sdl/SdlAudio.h"
#include "engine/sdl/SdlThreads.h"
#include "engine/sdl/SystemInfo.h"
#include "engine/sdl/WindowPlacement.h"
#include "platform/Assets.h"
#include "platform/Localization.h"
#include "platform/OS.h"
#include "platform/Reflect.h"
#include "platform/Scenes.h"

namespace zv {

// A GL renderer that is really a CPU rasteriser costs more than SDL's own software renderer.
bool platform::SoftwareGL() {
  if (!SDL_GL_GetCurrentContext()) return false;
  using GetString = const unsigned char* (*)(unsigned);
  auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  if (!get) return false;
  const char* r = reinterpret_cast<const char*>(get(0x1F01));  // GL_RENDERER
  if (!r) return false;
  return std::strstr(r, "llvmpipe") || std::strstr(r, "softpipe") || std::strstr(r, "Software Rasterizer");
}

namespace {

// Scripted fingers go in as touches of a device of their own.
constexpr SDL_TouchID kScriptTouch = 0x5A56;
constexpr int kMinWindowW = 480, kMinWindowH = 300;  // points: the 1.6 of the screen fitter

void Log(const std::string& s) { Debug::Log(s); }

// Every picture and sound that some component of a running scene holds in a field.
struct HeldAssets : Visitor {
  std::unordered_set<const Sprite*> sprites;
  std::unordered_set<const AudioClip*> clips;
  void OnField(const FieldRef& f) override {
    if (f.type != FieldType::Sprite && f.type != FieldType::Clip) return;
    auto one = [&](void* p) {
      if (f.type == FieldType::Sprite) {
        if (auto& r = *static_cast<SpriteRef*>(p)) sprites.insert(r.get());
      } else if (auto& r = *static_cast<ClipRef*>(p)) {
        clips.insert(r.get());
      }
    };
    if (!f.isList) return one(f.ptr);
    for (std::size_t i = 0, n = f.size(f.ptr); i < n; ++i) one(f.at(f.ptr, i));
  }
};

}  // namespace

SdlBackend::SdlBackend(SdlConfig config, std::vector<ScriptCommand> script) : config_(std::move(config)) {
  if (!script.empty()) script_ = std::make_unique<ScriptPlayer>(std::move(script));
  UseSdlThreads();
#if defined(__GLIBC__)
  // One heap for every thread: a picture read on a loading thread is freed on the main one, and the
  // C library would otherwise keep what each thread's own heap once held (the colouring book grew by
  // 25 MB in three minutes of taps).
  mallopt(M_ARENA_MAX, 1);
  // Blocks of a megabyte and more (pictures, masks, their copies) get pages of their own, handed
  // back when freed. Left to itself, the C library serves every block up to 32 MB from the heap once
  // such a block has been freed, and the heap's pages freed between blocks still in use stay with
  // the process: opening the settings window left it 5 MB larger. Smaller blocks stay in the heap,
  // where a frame's short-lived copies find their pages again.
  mallopt(M_MMAP_THRESHOLD, 1 << 20);
#endif

  // Touches are pointers of their own, not a pretend mouse, and the mouse is not a pretend touch.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  if (config_.offscreen) {
    // Drawn by the CPU into memory: the same pixels on every machine, and no GL library loaded.
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, "software", SDL_HINT_OVERRIDE);
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_OVERRIDE);
  }
  // With no display SDL falls back to a driver that draws nowhere, and the game would run unseen for
  // ever. Without DISPLAY or WAYLAND_DISPLAY only the console's own display is left to try (quietly:
  // the Wayland probe would complain of its runtime folder); an invisible driver counts only when asked for.
  const char* noDisplay = "no display to open a window on (neither DISPLAY nor WAYLAND_DISPLAY is set); "
                          "--headless runs without one";
  // Only a machine with a GPU is asked whether its OpenGL uses it (a virtual X server on one does not).
  const char* askedRender = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  bool renderAsked = askedRender && *askedRender;
  bool autoChoice = !config_.offscreen && !renderAsked && config_.renderer == RendererChoice::Auto;
  bool gpuNode = autoChoice && platform::GpuRenderNode();
  platform::GpuProbe probe;
  if (gpuNode) probe.Start();
  const char* askedVideo = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  bool askedDriver = askedVideo && *askedVideo;
  bool consoleOnly = !config_.offscreen && !askedDriver && !platform::HasDisplay();
  // An X display alone is the only one to try: one that cannot be opened is said as such, not as the
  // Wayland probe's complaint and then no display at all.
  const char* xDisplay = SDL_getenv("DISPLAY");
  const char* wayland = SDL_getenv("WAYLAND_DISPLAY");
  bool xOnly = !config_.offscreen && !askedDriver && xDisplay && *xDisplay && !(wayland && *wayland);
  if (consoleOnly) SDL_SetHint(SDL_HINT_VIDEODRIVER, "kmsdrm");
  if (xOnly) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
  int init = SDL_Init(SDL_INIT_VIDEO);
  if (consoleOnly || xOnly) SDL_ResetHint(SDL_HINT_VIDEODRIVER);
  if (init != 0) {
    if (consoleOnly) error_ = noDisplay;
    else if (xOnly) error_ = "cannot open the display DISPLAY=" + Utf8Excerpt(xDisplay, 100) + " (" + SDL_GetError() + "); --headless runs without one";
    else error_ = std::string("cannot start the video system: ") + SDL_GetError();
    return;
  }
  sdlInit_ = true;
  if (!config_.offscreen && !askedDriver) {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0)) {
      if (platform::HasDisplay()) {
        // Named, but none of them opened.
        error_ = "cannot open the display";
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"})
          if (const char* v = SDL_getenv(name); v && *v) error_ += std::string(" ") + name + "=" + Utf8Excerpt(v, 100);
        error_ += "; --headless runs without one";
      } else {
        error_ = noDisplay;
      }
      return;
    }
  }
  own_ = std::make_unique<OwnDialog>(OwnDialog::Host{
      [this] { return scene_.get(); },
      [this] { return DpiScale(); },
      [this] { return Vec2{static_cast<float>(width_), static_cast<float>(height_)}; },
      [this](std::function<void()> fn) { RunOffMainThread(std::move(fn)); },
  });

  Uint32 flags = platform::WindowFlags();
  // Where the page sizes the window, full screen is the page's to ask for (on a touch).
  if (config_.fullscreen && !config_.offscreen && !platform::PageSizesWindow()) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  // Within the screen from the start; the size it comes back to from full screen, too.
  WindowSize size{config_.width, config_.height};
  if (!config_.offscreen) size = FitWithin(size, UsableArea(nullptr));
  if (config_.fullscreen && !config_.offscreen) {
    windowedW_ = size.w;
    windowedH_ = size.h;
  }
  window_ = SDL_CreateWindow(config_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.w,
                             size.h, flags);
  if (!window_) {
    error_ = std::string("cannot open a window: ") + SDL_GetError();
    return;
  }
  // Dragged smaller than this, the window's words and buttons would be too small to read or hit.
  if (!config_.offscreen && !platform::PageSizesWindow()) SDL_SetWindowMinimumSize(window_, kMinWindowW, kMinWindowH);
  // The GPU where there is one. A GL that is really a CPU rasteriser, or a software renderer asked
  // for, gets SDL's own software renderer on a plain window framebuffer, with no GL library at all.
  const RendererDecision decision = ChooseRenderer(
      {config_.offscreen, renderAsked ? askedRender : "", config_.renderer, gpuNode}, [&] { return probe.Gpu(3.0); });
  const bool software = decision.software;
  rendererChoice_ = decision.why;
  if (!software) {
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    // The probe's answer, checked where it counts.
    if (renderer_ && autoChoice && platform::SoftwareGL()) {
      SDL_DestroyRenderer(renderer_);
      renderer_ = nullptr;
      rendererChoice_ = "OpenGL here is a software rasteriser";
    }
    if (!renderer_) rendererChoice_ += ", no accelerated renderer";
  }
  if (!renderer_) {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  }
  if (!renderer_) {
    error_ = std::string("cannot make a renderer: ") + SDL_GetError();
    return;
  }
  // On a high-density display the window is given in points: its pixels made the size asked for,
  // within the screen. Full screen with no window manager to make it so is made by hand.
  if (!config_.offscreen) {
    int fw = 0, fh = 0;
    FirstSize(fw, fh);
    if (!config_.fullscreen) {
      SetResolution(fw, fh, false);
    } else {
      KeepWindowedSize(fw, fh);
      if (BareX11(window_)) PlaceOnBareX11(window_, true, {});
    }
    platform::FitWindow(window_);
  }
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  if (w > 0 && h > 0) {
    width_ = w;
    height_ = h;
  }
  imgInit_ = (IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG) & IMG_INIT_PNG) != 0;
  if (!config_.offscreen) {
    audio_ = std::make_unique<SdlAudio>(Log);
  }
}

SdlBackend::~SdlBackend() {
  // Gone from the screen first: a background picture may still be on its way.
  if (window_) SDL_HideWindow(window_);
  Detach();
  // A message box still open blocks its thread in the system's dialog: let it go with the process.
  for (auto& d : dialogs_) {
    if (d.done()) d.Wait();
    else d.Release();
  }
  bool audioUp = audio_ && audio_->started();
  audio_.reset();
  scene_.reset();
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  if (imgInit_) IMG_Quit();
  // Quitting the audio subsystem waits for ALSA's device watcher thread to wake (80 ms and more) with
  // the device already closed: it is left running for the process's exit to end.
  if (sdlInit_ && audioUp) SDL_QuitSubSystem(SDL_WasInit(SDL_INIT_EVERYTHING) & ~SDL_INIT_AUDIO);
  else if (sdlInit_) SDL_Quit();
}

std::size_t SdlBackend::outlinesPending() const { return scene_ ? scene_->outlinesPending() : 0; }

void SdlBackend::Attach() {
  if (renderer_ && !scene_) {
    scene_ = std::make_unique<SceneRenderer>(renderer_, Assets::Root(), Log);
    scene_->SetProgressive(!config_.offscreen);
    const bool software = std::strcmp(rendererName(), "software") == 0;
    scene_->SetSoftware(software);
#if !defined(__EMSCRIPTEN__)
    // SDL's software renderer draws into the window's own pixels, which stay between frames: only
    // what changed is drawn and handed to the window.
    scene_->SetPartial(software && window_ && !config_.offscreen);
    evenPace_ = software && window_ && !config_.offscreen;
#endif
  }
  sceneSub_ = SceneManager::OnSceneLoaded([this](const std::string& name, int) {
    sweepIn_ = kSweepFrames + 1;
    markScene_ = name;
    showAtOnce_ = 2;
  });
  if (!window_ || config_.offscreen) return;
  if (!rendererChoice_.empty()) {
    // On stderr only: scene logs in the trace stay the game's own.
    std::fprintf(stderr, "zoravik: renderer %s (%s)\n", rendererName(), rendererChoice_.c_str());
    rendererChoice_.clear();
  }
  if (!config_.titlePhrase.empty() && !languageSub_) {
    auto retitle = [this] {
      std::string t = Localization::Text(config_.titlePhrase);
      if (t.empty()) t = config_.title;
      if (t != SDL_GetWindowTitle(window_)) SDL_SetWindowTitle(window_, t.c_str());
    };
    retitle();
    languageSub_ = Localization::OnLanguageChanged(retitle);
  }
}

void SdlBackend::AfterFirstFrame() {
  if (afterFirstFrame_) return;
  afterFirstFrame_ = true;
  SetIcon();
  // The sound's threads (the device's opening, the decoders of the sounds asked for so far) start
  // now: while the process has one thread the C library takes no locks, and its start up to the
  // first frame ran 4 ms faster so (opening the device as the frame was presented cost 1 to 2 ms).
  if (audio_) {
    audio_->Open();
    audio_->Release();
  }
}

void SdlBackend::SetIcon() {
  if (config_.icon.empty() || !window_ || config_.offscreen) return;
  std::string file = Assets::Root() + "/" + config_.icon;
  // An SVG at the size a window's icon is shown, not at its own.
  constexpr int kIconSide = 64;
  SDL_Surface* icon = nullptr;
  if (file.size() > 4 && SDL_strcasecmp(file.c_str() + file.size() - 4, ".svg") == 0) {
    if (SDL_RWops* rw = SDL_RWFromFile(file.c_str(), "rb")) {
      icon = IMG_LoadSizedSVG_RW(rw, kIconSide, kIconSide);
      SDL_RWclose(rw);
    }
  } else {
    icon = IMG_Load(file.c_str());
  }
  if (icon) {
    SDL_SetWindowIcon(window_, icon);
    SDL_FreeSurface(icon);
  } else {
    Log("cannot read the window's icon " + file + ": " + IMG_GetError());
  }
}

void SdlBackend::Detach() {
  if (sceneSub_ && Engine::Exists()) SceneManager::Unsubscribe(sceneSub_);
  sceneSub_ = 0;
  if (languageSub_ && Engine::Exists()) Localization::Unsubscribe(languageSub_);
  languageSub_ = 0;
}

const char* SdlBackend::rendererName() const {
  SDL_RendererInfo info{};
  if (!renderer_ || SDL_GetRendererInfo(renderer_, &info) != 0) return "none";
  return info.name;
}

float SdlBackend::DpiScale() const {
  int ww = 0, wh = 0, dw = 0, dh = 0;
  SDL_GetWindowSize(window_, &ww, &wh);
  if (renderer_) SDL_GetRendererOutputSize(renderer_, &dw, &dh);
  else SDL_GetWindowSizeInPixels(window_, &dw, &dh);
  return ww > 0 && dw > 0 ? static_cast<float>(dw) / static_cast<float>(ww) : 1.f;
}

void SdlBackend::FirstSize(int& w, int& h) const {
  w = config_.width;
  h = config_.height;
  if (!config_.followDesktopScale) return;
  // On a high-density desktop the same share of the screen as at 96 dpi.
  float scale = DesktopScale(window_);
  w = static_cast<int>(std::lround(static_cast<float>(w) * scale));
  h = static_cast<int>(std::lround(static_cast<float>(h) * scale));
}

bool SdlBackend::Maximized() const { return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_MAXIMIZED) != 0; }

void SdlBackend::WindowedSize(int& w, int& h) const {
  w = width_;
  h = height_;
  if (!FullScreen() || windowedW_ <= 0 || windowedH_ <= 0) return;
  float k = DpiScale();
  w = static_cast<int>(std::lround(static_cast<float>(windowedW_) * k));
  h = static_cast<int>(std::lround(static_cast<float>(windowedH_) * k));
}

void SdlBackend::UpdateSize() {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  if (w <= 0 || h <= 0 || (w == width_ && h == height_)) return;
  width_ = w;
  height_ = h;
  redraw_ = true;
  InputEvent e;
  e.kind = InputEvent::Resize;
  e.width = w;
  e.height = h;
  frameEvents_.push_back(e);
}

void SdlBackend::FeedScript(double now) {
  if (!script_) return;
  std::vector<InputEvent> events;
  script_->Poll(now, events);
  float k = DpiScale();
  // SDL's queue holds 65535 events: when a frame's script gives more, what is queued is read out,
  // in order, before the rest goes in, so that the window plays every event as headless runs do.
  auto push = [this](SDL_Event& s) {
    if (SDL_PushEvent(&s) >= 0) return;
    for (SDL_Event q; SDL_PollEvent(&q);) Translate(q);
    if (SDL_PushEvent(&s) < 0) Debug::Log(std::string("a scripted event was dropped: ") + SDL_GetError());
  };
  for (const InputEvent& e : events) {
    SDL_Event s{};
    switch (e.kind) {
      case InputEvent::Pointer:
        if (e.pointerId == 0) {
          // The mouse, in window coordinates.
          int x = static_cast<int>(std::lround(e.screen.x / k)), y = static_cast<int>(std::lround(e.screen.y / k));
          if (e.pointer == RawPointer::Move) {
            s.type = SDL_MOUSEMOTION;
            s.motion.windowID = SDL_GetWindowID(window_);
            s.motion.x = x;
            s.motion.y = y;
            s.motion.state = SDL_BUTTON_LMASK;
          } else {
            s.type = e.pointer == RawPointer::Down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
            s.button.windowID = SDL_GetWindowID(window_);
            s.button.button = SDL_BUTTON_LEFT;
            s.button.state = e.pointer == RawPointer::Down ? SDL_PRESSED : SDL_RELEASED;
            s.button.clicks = 1;
            s.button.x = x;
            s.button.y = y;
          }
        } else {
          s.type = e.pointer == RawPointer::Down ? SDL_FINGERDOWN : e.pointer == RawPointer::Move ? SDL_FINGERMOTION : SDL_FINGERUP;
          s.tfinger.touchId = kScriptTouch;
          s.tfinger.fingerId = e.pointerId;
          s.tfinger.x = e.screen.x / static_cast<float>(width_);
          s.tfinger.y = e.screen.y / static_cast<float>(height_);
          s.tfinger.pressure = 1;
          s.tfinger.windowID = SDL_GetWindowID(window_);
        }
        push(s);
        break;
      case InputEvent::KeyBack:
        s.type = SDL_KEYDOWN;
        s.key.windowID = SDL_GetWindowID(window_);
        s.key.state = SDL_PRESSED;
        s.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
        s.key.keysym.sym = SDLK_ESCAPE;
        push(s);
        break;
      case InputEvent::Resize:
        // The window itself takes the size; its own size event tells the engine.
        SetResolution(e.width, e.height, false);
        break;
      default:
        break;
    }
  }
}

void SdlBackend::PollInput(double now, std::vector<InputEvent>& out) {
  frameBegan_ = Seconds();
  heldBack_ = 0;
  frameEvents_.clear();
  FeedScript(now);
  SDL_Event e;
  while (SDL_PollEvent(&e)) Translate(e);
  if (!config_.offscreen) platform::FitWindow(window_);
  UpdateSize();
  out.insert(out.end(), frameEvents_.begin(), frameEvents_.end());
  frameEvents_.clear();
}

void SdlBackend::Translate(const SDL_Event& e) {
  if (own_ && own_->Handle(e)) return;
  float k = DpiScale();
  auto px = [&](int x, int y) { return Vec2{static_cast<float>(x) * k, static_cast<float>(y) * k}; };
  auto finger = [&](const SDL_TouchFingerEvent& f) {
    return Vec2{f.x * static_cast<float>(width_), f.y * static_cast<float>(height_)};
  };
  switch (e.type) {
    case SDL_QUIT: {
      InputEvent q;
      q.kind = InputEvent::Quit;
      frameEvents_.push_back(q);
      break;
    }
    case SDL_KEYDOWN:
      if (e.key.repeat) break;
      if (e.key.keysym.scancode == SDL_SCANCODE_ESCAPE || e.key.keysym.scancode == SDL_SCANCODE_AC_BACK) {
        InputEvent b;
        b.kind = InputEvent::KeyBack;
        frameEvents_.push_back(b);
      } else if (e.key.keysym.scancode == SDL_SCANCODE_F11 && !config_.offscreen) {
        SetResolution(0, 0, !FullScreen());
      }
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
        pointers_.MouseDown(px(e.button.x, e.button.y));
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
        pointers_.MouseUp(px(e.button.x, e.button.y));
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which != SDL_TOUCH_MOUSEID) pointers_.MouseMove(px(e.motion.x, e.motion.y));
      break;
    case SDL_FINGERDOWN:
      pointers_.FingerDown(e.tfinger.touchId, e.tfinger.fingerId, finger(e.tfinger));
      break;
    case SDL_FINGERMOTION:
      pointers_.FingerMove(e.tfinger.touchId, e.tfinger.fingerId, finger(e.tfinger));
      break;
    case SDL_FINGERUP:
      pointers_.FingerUp(e.tfinger.touchId, e.tfinger.fingerId, finger(e.tfinger));
      break;
    case SDL_APP_WILLENTERBACKGROUND:
      pointers_.CancelAll();
      break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
          // Presses the window will never hear the end of.
          pointers_.CancelAll();
          break;
        case SDL_WINDOWEVENT_HIDDEN:
        case SDL_WINDOWEVENT_MINIMIZED:
          hidden_ = true;
          break;
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_EXPOSED:
          hidden_ = false;
          redraw_ = true;
          break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          UpdateSize();
          break;
        default:
          break;
      }
      break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      if (scene_) scene_->DeviceReset();
      redraw_ = true;
      break;
    default:
      break;
  }
}

void SdlBackend::SweepAssets() {
  HeldAssets held;
  Engine::Get().ForEachObject([&](GameObject& o) {
    for (auto& c : o.components())
      if (c->Alive()) c->reflect(held);
  });
  scene_->Sweep(held.sprites);
  if (audio_) audio_->Sweep(held.clips);
}

void SdlBackend::Present() {
  if (!scene_) return;
  // A window that showed nothing in its first frame (hidden) gets them with the next.
  if (++presentCalls_ > 1) AfterFirstFrame();
  Engine& engine = Engine::Get();
  double now = engine.now();
  if (audio_) audio_->Collect();
  // The pictures of the scene gone are freed once the new scene's first frames are on the screen
  // (the busiest ones: its components start, its pictures are drawn for the first time), not before
  // its first frame is drawn: freeing them took that frame milliseconds at full screen.
  struct SweepLater {
    SdlBackend& b;
    ~SweepLater() {
      if (b.sweepIn_ > 0 && --b.sweepIn_ == 0) b.SweepAssets();
    }
  } later{*this};
  bool changed = scene_->Prepare(engine, now);
  if (!captureFile_.empty()) {
    scene_->RedrawWhole();
    scene_->Draw(now);
    // The window was not given this frame: the next one is drawn whole.
    scene_->RedrawWhole();
    std::string file = std::move(captureFile_);
    captureFile_.clear();
    // Read before presenting: after it the back buffer's content is undefined.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) {
      captureError_ = SDL_GetError();
      return;
    }
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, s->pixels, s->pitch) != 0 ||
        IMG_SavePNG(s, file.c_str()) != 0)
      captureError_ = SDL_GetError();
    else
      captured_ = true;
    SDL_FreeSurface(s);
    return;
  }
  if (config_.offscreen || hidden_) return;
  if (!changed && !redraw_) return;
  if (redraw_) scene_->RedrawWhole();
  redraw_ = false;
  scene_->Draw(now);
  if (scene_->drewPart() && scene_->changedRects().empty()) return;  // the same pixels: nothing to present
  if (showAtOnce_ > 0) {
    --showAtOnce_;
  } else if (evenPace_) {
    SDL_RenderFlush(renderer_);
    const double from = Seconds();
    // Input does not cut it short: the hold is what keeps the pace even.
    WaitUntil(frameBegan_ + kShowAfterRefresh * RefreshPeriod(), false);
    heldBack_ = Seconds() - from;
  }
  if (scene_->drewPart()) {
    const std::vector<SDL_Rect>& rects = scene_->changedRects();
    SDL_RenderFlush(renderer_);
    if (SDL_UpdateWindowSurfaceRects(window_, rects.data(), static_cast<int>(rects.size())) != 0) {
      SDL_RenderPresent(renderer_);
      scene_->RedrawWhole();
    }
  } else {
    SDL_RenderPresent(renderer_);
  }
  if (++presents_ == 1) {
    platform::Mark("zv-first-frame");
    if (config_.onFirstFrame) config_.onFirstFrame();
    AfterFirstFrame();
  }
  if (!markScene_.empty()) platform::Mark("zv-scene:" + std::exchange(markScene_, {}));
#if defined(__GLIBC__)
  // Pictures' and texts' pixels come and go in blocks of hundreds of kilobytes, and the C library
  // keeps most of them in its heap, where the pages freed between blocks still in use are never
  // handed back by themselves: a window that grows in a tween left the process 8 MB larger. They are
  // handed back a few times a second while what is held changes (a fraction of a millisecond), not
  // at every free and not on a steady screen, where it would only cost each frame's short-lived
  // copies (a turned picture's) their pages anew.
  if (presents_ % kTrimPresents == 0) {
    const std::size_t held = scene_->textures().bytes() + scene_->textCount();
    if (held != trimmedHeld_) malloc_trim(0);
    trimmedHeld_ = held;
  }
#endif
}

AudioOut& SdlBackend::Audio() { return audio_ ? static_cast<AudioOut&>(*audio_) : Backend::Audio(); }

bool SdlBackend::FullScreen() const {
  // An offscreen frame has no real window to make full screen: it is as the options say, so that a
  // screenshot of a phone's screen shape is not fitted to a desktop window's.
  if (config_.offscreen) return config_.fullscreen;
  if (window_ && platform::PageSizesWindow()) return true;
  return window_ && (SDL_GetWindowFlags(window_) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP)) != 0;
}

// The size the window comes back to from full screen: w x h pixels, in the screen's points, within it.
void SdlBackend::KeepWindowedSize(int w, int h) {
  const float k = DpiScale();
  WindowSize back = FitWithin({static_cast<int>(std::lround(static_cast<float>(w) / k)),
                               static_cast<int>(std::lround(static_cast<float>(h) / k))},
                              UsableArea(window_));
  windowedW_ = back.w;
  windowedH_ = back.h;
}

void SdlBackend::SetResolution(int w, int h, bool full) {
  if (!window_ || (!config_.offscreen && platform::PageSizesWindow())) return;
  if (full != FullScreen() && !config_.offscreen) {
    if (full) SDL_GetWindowSize(window_, &windowedW_, &windowedH_);
    SDL_SetWindowFullscreen(window_, full ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    // With no window manager the window would keep its size and place: over the screen, it is cut
    // off; back from it, it would cover the screen still.
    if (BareX11(window_)) PlaceOnBareX11(window_, full, {windowedW_, windowedH_});
    // Back in a window, the size it had: not every window manager gives it back (none does
    // without one).
    if (!full && windowedW_ > 0 && (w <= 0 || h <= 0)) SDL_SetWindowSize(window_, windowedW_, windowedH_);
  }
  if (w <= 0 || h <= 0) return;
  if (full) {
    // Full screen, and a size to come back to.
    KeepWindowedSize(w, h);
    return;
  }
  // A maximised window's size is its window manager's: asked to change, some give a window that no
  // longer matches what is drawn in it.
  if (Maximized()) return;
  // Asked for in pixels; a high-density window is sized in points.
  float k = DpiScale();
  WindowSize points{std::max(1, static_cast<int>(std::lround(static_cast<float>(w) / k))),
                    std::max(1, static_cast<int>(std::lround(static_cast<float>(h) / k)))};
  // Never larger than the screen, at the shape asked: a window cut off at the edge hides buttons.
  if (!config_.offscreen) points = FitWithin(points, UsableArea(window_));
  int ww = points.w, wh = points.h;
  int cw = 0, ch = 0;
  SDL_GetWindowSize(window_, &cw, &ch);
  if (cw != ww || ch != wh) SDL_SetWindowSize(window_, ww, wh);
  if (!config_.offscreen) KeepOnScreen(window_);
}

void SdlBackend::ShowToast(const std::string& text, bool longDuration) {
  if (scene_) scene_->ShowToast(text, longDuration, Engine::Exists() ? Engine::Get().now() : 0);
}

void SdlBackend::ShowDialog(const std::string& title, const std::string& message, const std::string& positive,
                            const std::string& negative, bool cancelable, std::function<void(int)> answer) {
  // A scripted run answers from its script; a screenshot of one shows the dialog as it would stand.
  if (script_) {
    if (config_.offscreen && scene_) {
      scene_->ShowDialog(title, message, positive, negative);
      answer = [this, answer = std::move(answer)](int a) {
        if (scene_) scene_->CloseDialog();
        answer(a);
      };
    }
    return script_->OpenDialog(cancelable, std::move(answer));
  }
  // A screenshot without a script has nobody to answer.
  if (config_.offscreen) return;
  // Always the app's own: the system's message box draws in a bitmap font of its own that has
  // neither the emoji nor, often, the Cyrillic of the texts.
  if (own_) own_->Queue({title, message, positive, negative, cancelable, std::move(answer)});
}

void SdlBackend::RunOffMainThread(std::function<void()> fn) {
  background::Ticket t = background::Run("zv-dialog", std::move(fn));
  if (!t) return;
  // Let the finished ones go here rather than hold them all to the end.
  std::erase_if(dialogs_, [](background::Ticket& d) { return d.done(); });
  dialogs_.push_back(std::move(t));
}

void SdlBackend::OpenURL(const std::string& url) {
  if (config_.offscreen) return;
  if (!sysinfo::SafeToOpen(url)) {
    Debug::Log("not opened (only http, https and mailto addresses are handed on): " + Utf8Excerpt(url, 200));
    return;
  }
  std::string error;
  if (!platform::OpenAddress(url, error)) Debug::Log("cannot open the address: " + error);
}

bool SdlBackend::NetworkReachable() const { return platform::NetworkReachable(); }
std::string SdlBackend::OSDescription() const { return platform::OSDescription(); }
std::string SdlBackend::DeviceModel() const { return platform::DeviceModel(); }

void SdlBackend::Wait(double seconds) {
  if (!(seconds > 0)) return;
  const char* driver = SDL_GetCurrentVideoDriver();
  // Drivers without a way to wait for events would spin in SDL_WaitEventTimeout.
  bool canWait = driver && std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0;
  WaitUntil(Seconds() + std::min(seconds, 3600.0), canWait);
}

void SdlBackend::WaitUntil(double until, bool wakeOnInput) {
  // To the moment, not to its last whole millisecond: cut to whole ones, a refresh of 16.7 ms made
  // the frames come each 16 ms, and a wait counted in frames (a button's hold) a frame longer by turns.
  for (;;) {
    const double left = until - Seconds();
    if (left <= 0) return;
    const int ms = static_cast<int>(left * 1000);
    if (ms < 1) {
      std::this_thread::sleep_for(std::chrono::duration<double>(left));
      return;
    }
    if (!wakeOnInput) SDL_Delay(static_cast<Uint32>(ms));
    else if (SDL_WaitEventTimeout(nullptr, ms) == 1) return;  // input ends the wait at once
  }
}

double SdlBackend::Seconds() {
  return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency());
}

double SdlBackend::RefreshPeriod() const {
  SDL_DisplayMode m{};
  int d = window_ ? SDL_GetWindowDisplayIndex(window_) : 0;
  if (d >= 0 && SDL_GetCurrentDisplayMode(d, &m) == 0 && m.refresh_rate >= 30 && m.refresh_rate <= 480)
    return 1.0 / m.refresh_rate;
  return 1.0 / 60;
}

}  // namespace zv
