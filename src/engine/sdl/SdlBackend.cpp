#include "engine/sdl/SdlBackend.h"

#include <SDL.h>
#include <SDL_image.h>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <unordered_set>

#include "engine/core/Engine.h"
#include "engine/sdl/OwnDialog.h"
#include "engine/sdl/SceneRenderer.h"
#include "engine/sdl/SdlAudio.h"
#include "engine/sdl/SystemInfo.h"
#include "engine/sdl/WindowPlacement.h"
#include "platform/Assets.h"
#include "platform/Localization.h"
#include "platform/OS.h"
#include "platform/Reflect.h"
#include "platform/Scenes.h"

namespace zv {
namespace {

// Scripted fingers go in as touches of a device of their own.
constexpr SDL_TouchID kScriptTouch = 0x5A56;

void Log(const std::string& s) { Debug::Log(s); }

// A GL renderer that is really a CPU rasteriser costs more than SDL's own software renderer.
bool SoftwareGL() {
  if (!SDL_GL_GetCurrentContext()) return false;
  using GetString = const unsigned char* (*)(unsigned);
  auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  if (!get) return false;
  const char* r = reinterpret_cast<const char*>(get(0x1F01));  // GL_RENDERER
  if (!r) return false;
  return std::strstr(r, "llvmpipe") || std::strstr(r, "softpipe") || std::strstr(r, "Software Rasterizer");
}

// A render node of a kernel driver that draws with hardware. Without one, OpenGL can only be a CPU
// rasteriser: vgem and vkms make nodes but draw nothing themselves.
bool GpuRenderNode() {
  DIR* d = opendir("/sys/class/drm");
  if (!d) return false;
  bool found = false;
  while (dirent* e = readdir(d)) {
    if (std::strncmp(e->d_name, "renderD", 7) != 0) continue;
    std::string link = std::string("/sys/class/drm/") + e->d_name + "/device/driver";
    char buf[256];
    ssize_t n = readlink(link.c_str(), buf, sizeof buf - 1);
    if (n <= 0) continue;
    buf[n] = 0;
    const char* slash = std::strrchr(buf, '/');
    const char* name = slash ? slash + 1 : buf;
    if (std::strcmp(name, "vgem") == 0 || std::strcmp(name, "vkms") == 0) continue;
    std::string node = std::string("/dev/dri/") + e->d_name;
    if (access(node.c_str(), R_OK | W_OK) != 0) continue;
    found = true;
    break;
  }
  closedir(d);
  return found;
}

// Asks a child process whether OpenGL on this display is a GPU's: the GL libraries it loads to find
// out go with it, as unloading them from this process would not reliably. Started before SDL is, so
// that the child begins from a clean SDL, and read when the renderer is made.
class GlProbe {
 public:
  void Start() {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return;
    pid_ = fork();
    if (pid_ < 0) {
      close(fds[0]);
      close(fds[1]);
      return;
    }
    if (pid_ == 0) {
      close(fds[0]);
      int null = open("/dev/null", O_WRONLY);
      if (null >= 0) dup2(null, 2);
      char answer = Ask() ? 'g' : 's';
      ssize_t w = write(fds[1], &answer, 1);
      (void)w;
      _exit(0);
    }
    close(fds[1]);
    fd_ = fds[0];
  }
  // True for a GPU; false for a CPU rasteriser, no answer in `seconds`, or no probe.
  bool Gpu(double seconds) {
    if (fd_ < 0) return false;
    char answer = 0;
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(seconds * 1000)) == 1 && read(fd_, &answer, 1) != 1) answer = 0;
    Finish();
    return answer == 'g';
  }
  ~GlProbe() { Finish(); }

 private:
  static bool Ask() {
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return false;
    SDL_Window* w = SDL_CreateWindow("", 0, 0, 8, 8, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!w) return false;
    SDL_GLContext c = SDL_GL_CreateContext(w);
    if (!c) return false;
    return !SoftwareGL();
  }
  void Finish() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    pid_ = -1;
  }
  int fd_ = -1;
  pid_t pid_ = -1;
};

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
#if defined(__GLIBC__)
  // One heap for every thread: a picture read on a loading thread is freed on the main one, and the
  // C library would otherwise keep what each thread's own heap once held (the colouring book grew by
  // 25 MB in three minutes of taps).
  mallopt(M_ARENA_MAX, 1);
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
  bool gpuNode = autoChoice && GpuRenderNode();
  GlProbe probe;
  if (gpuNode) probe.Start();
  const char* askedVideo = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  bool askedDriver = askedVideo && *askedVideo;
  bool consoleOnly = !config_.offscreen && !askedDriver && !SDL_getenv("DISPLAY") && !SDL_getenv("WAYLAND_DISPLAY");
  if (consoleOnly) SDL_SetHint(SDL_HINT_VIDEODRIVER, "kmsdrm");
  int init = SDL_Init(SDL_INIT_VIDEO);
  if (consoleOnly) SDL_ResetHint(SDL_HINT_VIDEODRIVER);
  if (init != 0) {
    error_ = consoleOnly ? noDisplay : std::string("cannot start the video system: ") + SDL_GetError();
    return;
  }
  sdlInit_ = true;
  if (!config_.offscreen && !askedDriver) {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0)) {
      error_ = noDisplay;
      return;
    }
  }
  own_ = std::make_unique<OwnDialog>(OwnDialog::Host{
      [this] { return scene_.get(); },
      [this] { return DpiScale(); },
      [this] { return Vec2{static_cast<float>(width_), static_cast<float>(height_)}; },
      [this](std::function<void()> fn) { RunOffMainThread(std::move(fn)); },
  });

  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (config_.fullscreen && !config_.offscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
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
  // The GPU where there is one. A GL that is really a CPU rasteriser, or a software renderer asked
  // for, gets SDL's own software renderer on a plain window framebuffer, with no GL library at all.
  bool software = true;
  if (config_.offscreen) {
    rendererChoice_ = "offscreen";
  } else if (renderAsked) {
    software = SDL_strcasecmp(askedRender, "software") == 0;
    rendererChoice_ = std::string("SDL_RENDER_DRIVER=") + askedRender;
  } else if (config_.renderer != RendererChoice::Auto) {
    software = config_.renderer == RendererChoice::Software;
    rendererChoice_ = software ? "--renderer software" : "--renderer accelerated";
  } else if (!gpuNode) {
    rendererChoice_ = "no GPU render node";
  } else {
    software = !probe.Gpu(3.0);
    rendererChoice_ = software ? "OpenGL here is a software rasteriser" : "OpenGL on a GPU";
  }
  if (!software) {
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    // The probe's answer, checked where it counts.
    if (renderer_ && autoChoice && SoftwareGL()) {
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
    if (!config_.fullscreen) SetResolution(config_.width, config_.height, false);
    else if (BareX11(window_)) PlaceOnBareX11(window_, true, {});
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
    audio_->Open();
  }
}

SdlBackend::~SdlBackend() {
  // Gone from the screen first: a background picture may still be on its way.
  if (window_) SDL_HideWindow(window_);
  Detach();
  // A message box still open blocks its thread in the system's dialog: let it go with the process.
  for (auto& d : dialogs_) {
    if (*d.done) SDL_WaitThread(d.thread, nullptr);
    else SDL_DetachThread(d.thread);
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
    scene_->SetSoftware(std::strcmp(rendererName(), "software") == 0);
  }
  sceneSub_ = SceneManager::OnSceneLoaded([this](const std::string&, int) { sceneChanged_ = true; });
  if (!window_ || config_.offscreen) return;
  if (!rendererChoice_.empty()) {
    // On stderr only: scene logs in the trace stay the game's own.
    std::fprintf(stderr, "zoravik: renderer %s (%s)\n", rendererName(), rendererChoice_.c_str());
    rendererChoice_.clear();
  }
  if (!config_.icon.empty()) {
    std::string file = Assets::Root() + "/" + config_.icon;
    // An SVG at the size a window's icon is shown, not at its own (read before the first frame).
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
  if (!config_.titlePhrase.empty() && !languageSub_) {
    auto retitle = [this] {
      std::string t = Localization::Text(config_.titlePhrase);
      SDL_SetWindowTitle(window_, (t.empty() ? config_.title : t).c_str());
    };
    retitle();
    languageSub_ = Localization::OnLanguageChanged(retitle);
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

void SdlBackend::UpdateSize(std::vector<InputEvent>& out) {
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
  out.push_back(e);
}

void SdlBackend::FeedScript(double now) {
  if (!script_) return;
  std::vector<InputEvent> events;
  script_->Poll(now, events);
  float k = DpiScale();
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
        SDL_PushEvent(&s);
        break;
      case InputEvent::KeyBack:
        s.type = SDL_KEYDOWN;
        s.key.windowID = SDL_GetWindowID(window_);
        s.key.state = SDL_PRESSED;
        s.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
        s.key.keysym.sym = SDLK_ESCAPE;
        SDL_PushEvent(&s);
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
  FeedScript(now);
  pending_.clear();
  SDL_Event e;
  while (SDL_PollEvent(&e)) Translate(e, pending_);
  UpdateSize(pending_);
  out.insert(out.end(), pending_.begin(), pending_.end());
  pending_.clear();
}

void SdlBackend::Translate(const SDL_Event& e, std::vector<InputEvent>& out) {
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
      out.push_back(q);
      break;
    }
    case SDL_KEYDOWN:
      if (e.key.repeat) break;
      if (e.key.keysym.scancode == SDL_SCANCODE_ESCAPE || e.key.keysym.scancode == SDL_SCANCODE_AC_BACK) {
        InputEvent b;
        b.kind = InputEvent::KeyBack;
        out.push_back(b);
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
          UpdateSize(out);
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
  Engine& engine = Engine::Get();
  double now = engine.now();
  if (audio_) audio_->Collect();
  if (sceneChanged_) {
    sceneChanged_ = false;
    SweepAssets();
  }
  bool changed = scene_->Prepare(engine, now);
  if (!captureFile_.empty()) {
    scene_->Draw(now);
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
  redraw_ = false;
  scene_->Draw(now);
  SDL_RenderPresent(renderer_);
  ++presents_;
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
  return window_ && (SDL_GetWindowFlags(window_) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP)) != 0;
}

void SdlBackend::SetResolution(int w, int h, bool full) {
  if (!window_) return;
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
  if (full || w <= 0 || h <= 0) return;
  // Asked for in pixels; a high-density window is sized in points.
  float k = DpiScale();
  WindowSize points{static_cast<int>(std::lround(static_cast<float>(w) / k)),
                    static_cast<int>(std::lround(static_cast<float>(h) / k))};
  // Never larger than the screen, at the shape asked: a window cut off at the edge hides buttons.
  if (!config_.offscreen) points = FitWithin(points, UsableArea(window_));
  int ww = points.w, wh = points.h;
  int cw = 0, ch = 0;
  SDL_GetWindowSize(window_, &cw, &ch);
  if (cw != ww || ch != wh) SDL_SetWindowSize(window_, ww, wh);
}

void SdlBackend::ShowToast(const std::string& text, bool longDuration) {
  if (scene_) scene_->ShowToast(text, longDuration, Engine::Exists() ? Engine::Get().now() : 0);
}

void SdlBackend::ShowDialog(const std::string& title, const std::string& message, const std::string& positive,
                            const std::string& negative, bool cancelable, std::function<void(int)> answer) {
  // A scripted run answers from its script; a screenshot has nobody to answer.
  if (script_) return script_->OpenDialog(cancelable, std::move(answer));
  if (config_.offscreen) return;
  RunOffMainThread([=, this, answer = std::move(answer)] {
    // Negative on the left, positive on the right and taken by Enter, as on the phone.
    const SDL_MessageBoxButtonData buttons[] = {
        {0, 2, negative.c_str()},
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, positive.c_str()},
    };
    SDL_MessageBoxData box{};
    box.flags = SDL_MESSAGEBOX_INFORMATION | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
    box.title = title.c_str();
    box.message = message.c_str();
    box.numbuttons = 2;
    box.buttons = buttons;
    int id = -1;
    for (;;) {
      if (SDL_ShowMessageBox(&box, &id) != 0) {
        // No system dialog here (no helper program, no fonts for one): the app draws its own.
        if (own_) own_->Queue({title, message, positive, negative, cancelable, answer});
        return;
      }
      // Closing the box is the dismissal; one that cannot be dismissed comes back.
      if (id >= 0 || cancelable) break;
    }
    answer(id == 1 ? 1 : id == 2 ? -1 : 0);
  });
}

void SdlBackend::RunOffMainThread(std::function<void()> fn) {
  auto done = std::make_shared<std::atomic<bool>>(false);
  auto* job = new std::function<void()>([fn = std::move(fn), done] {
    fn();
    *done = true;
  });
  auto run = [](void* p) -> int {
    std::unique_ptr<std::function<void()>> f(static_cast<std::function<void()>*>(p));
    (*f)();
    return 0;
  };
  SDL_Thread* t = SDL_CreateThread(run, "zv-dialog", job);
  if (!t) {
    delete job;
    return;
  }
  // Join the finished ones here rather than hold them all to the end.
  for (auto it = dialogs_.begin(); it != dialogs_.end();) {
    if (*it->done) {
      SDL_WaitThread(it->thread, nullptr);
      it = dialogs_.erase(it);
    } else {
      ++it;
    }
  }
  dialogs_.push_back({t, done});
}

void SdlBackend::OpenURL(const std::string& url) {
  if (config_.offscreen) return;
  if (!sysinfo::SafeToOpen(url)) {
    Debug::Log("not opened (only http, https and mailto addresses are handed on): " + url.substr(0, 200));
    return;
  }
  if (SDL_OpenURL(url.c_str()) != 0) Debug::Log(std::string("cannot open the address: ") + SDL_GetError());
}

bool SdlBackend::NetworkReachable() const { return sysinfo::NetworkReachable(); }
std::string SdlBackend::OSDescription() const { return sysinfo::OSDescription(); }
std::string SdlBackend::DeviceModel() const { return sysinfo::DeviceModel(); }

void SdlBackend::Wait(double seconds) {
  if (seconds <= 0) return;
  int ms = static_cast<int>(seconds * 1000);
  if (ms <= 0) return;
  const char* driver = SDL_GetCurrentVideoDriver();
  // Drivers without a way to wait for events would spin in SDL_WaitEventTimeout.
  bool canWait = driver && std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0;
  if (canWait) SDL_WaitEventTimeout(nullptr, ms);
  else SDL_Delay(static_cast<Uint32>(ms));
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
