#pragma once
// The desktop backend: a window with SDL's renderer, the sound device, mouse, touch and keys, and
// the operating system's side (toast, dialog, addresses, reachability, descriptions).
//
// Scripted input (--script) is fed through SDL's own event queue, so that it takes the path a
// person's clicks and keys take. In offscreen mode (screenshots) there is no sound device and no
// message box, and a frame is drawn only when one is to be captured.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Background.h"
#include "engine/core/Backend.h"
#include "engine/core/InputScript.h"
#include "engine/core/ScriptPlayer.h"
#include "engine/sdl/PointerTracker.h"
#include "engine/sdl/RendererChoice.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Thread;
union SDL_Event;

namespace zv {

class OwnDialog;
class SceneRenderer;
class SdlAudio;

struct SdlConfig {
  bool offscreen = false;   // no window on the screen, software rendering, no sound
  RendererChoice renderer = RendererChoice::Auto;  // SDL_RENDER_DRIVER, when set, wins over it
  bool fullscreen = false;
  int width = 1280, height = 800;  // the window's drawable size asked for
  bool followDesktopScale = false;  // that size times the desktop's scale (a first window, none remembered)
  std::string title = "Zoravik";
  std::string titlePhrase;  // the title's phrase, in the current language once attached; empty: `title`
  std::string icon;         // the window's icon, a picture under the assets folder; empty: SDL's own
  std::function<void()> onFirstFrame;  // called once the first frame is on the screen
};

class SdlBackend : public Backend {
 public:
  SdlBackend(SdlConfig config, std::vector<ScriptCommand> script);
  ~SdlBackend() override;
  SdlBackend(const SdlBackend&) = delete;
  SdlBackend& operator=(const SdlBackend&) = delete;
  // False when SDL, the window or the renderer could not be made; error() says why.
  bool ok() const { return renderer_ != nullptr; }
  const std::string& error() const { return error_; }
  // Once the engine exists: finds the fonts under its assets and follows its scene changes, to let
  // go of unused pictures and sounds.
  void Attach();
  void Detach();

  void PollInput(double now, std::vector<InputEvent>& out) override;
  void Present() override;
  AudioOut& Audio() override;
  int Width() const override { return width_; }
  int Height() const override { return height_; }
  bool FullScreen() const override;
  void SetResolution(int w, int h, bool full) override;
  // The window's drawable size out of full screen: now, or the one it comes back to.
  void WindowedSize(int& w, int& h) const;
  void ShowToast(const std::string& text, bool longDuration) override;
  void ShowDialog(const std::string& title, const std::string& message, const std::string& positive,
                  const std::string& negative, bool cancelable, std::function<void(int)> answer) override;
  void OpenURL(const std::string& url) override;
  bool NetworkReachable() const override;
  std::string OSDescription() const override;
  std::string DeviceModel() const override;

  // The next Present draws its frame into `file` (PNG) instead of the screen.
  void CaptureNextFrame(std::string file) { captureFile_ = std::move(file); }
  bool captured() const { return captured_; }
  const std::string& captureError() const { return captureError_; }

  bool hidden() const { return hidden_; }
  // Frames presented to the window so far (a still scene presents none).
  std::uint64_t presents() const { return presents_; }
  // On the software renderer a frame drawn early in its refresh is handed to the window this part
  // of a refresh after the frame began, not as soon as drawn: frames that take different times are
  // then shown at an even pace, as a display's vsync would show them, a moment later. A frame that
  // takes longer is shown when drawn; the first frames, and a new scene's, at once.
  static constexpr double kShowAfterRefresh = 0.6;
  // How long the last Present held its frame back for that (seconds).
  double heldBack() const { return heldBack_; }
  // Memory freed is handed back to the system at most once in this many presents, and only when the
  // pictures or texts held changed since the last time.
  static constexpr std::uint64_t kTrimPresents = 10;
  // The pictures of a scene gone are freed at the end of this many frames after its successor's first.
  static constexpr int kSweepFrames = 2;
  // Input comes from a script (its timing is a test's: frames keep the display's pace).
  bool scripted() const { return script_ != nullptr; }
  SDL_Window* window() const { return window_; }
  bool offscreen() const { return config_.offscreen; }
  // Outline masks still being made in the background (none before the renderer exists).
  std::size_t outlinesPending() const;
  // Waits up to `seconds` for an event (or simply sleeps where the driver cannot wait).
  void Wait(double seconds);
  // SDL's high-resolution clock, in seconds from some start of its own.
  static double Seconds();
  // Seconds between refreshes of the window's display; 60 Hz where the display does not say.
  double RefreshPeriod() const;
  const char* rendererName() const;

 private:
  void Translate(const SDL_Event& e);
  void FeedScript(double now);
  void UpdateSize();
  float DpiScale() const;
  // The first window's drawable size: the one asked for, times the desktop's scale when it is to follow it.
  void FirstSize(int& w, int& h) const;
  bool Maximized() const;
  void SweepAssets();
  // Sleeps to the wall clock's `until` (Seconds()); with `wakeOnInput`, an event ends it early.
  static void WaitUntil(double until, bool wakeOnInput);
  // Once the first frame is out (nobody sees anything before it): the window's icon, and the sound.
  void AfterFirstFrame();
  bool afterFirstFrame_ = false;
  std::uint64_t presentCalls_ = 0;
  // The window's icon (SdlConfig::icon), read and given to the window.
  void SetIcon();

  SdlConfig config_;
  std::string error_;
  std::string rendererChoice_;  // why this renderer: logged once the engine exists
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<SceneRenderer> scene_;
  std::unique_ptr<SdlAudio> audio_;
  std::unique_ptr<ScriptPlayer> script_;
  // The frame's input events, as the window, the script and the pointers give them: one buffer that
  // Translate, UpdateSize and the pointer tracker all write into.
  std::vector<InputEvent> frameEvents_;
  PointerTracker pointers_{frameEvents_};
  int width_ = 1280, height_ = 800;    // drawable pixels, as last told to the engine
  int windowedW_ = 0, windowedH_ = 0;  // the window's size in points before it went full screen
  bool hidden_ = false;
  bool redraw_ = true;
  bool sdlInit_ = false, imgInit_ = false;
  int sceneSub_ = 0;
  int languageSub_ = 0;
  int sweepIn_ = 0;  // frames, this one counted, until the pictures no component holds are freed
  std::string markScene_;  // a scene whose first frame is still to be marked
  std::string captureFile_, captureError_;
  bool captured_ = false;
  std::uint64_t presents_ = 0;
  bool evenPace_ = false;       // kShowAfterRefresh applies
  int showAtOnce_ = 2;          // presents not held back: the first ones, and a new scene's first two
  double frameBegan_ = 0;       // wall clock at the frame's input
  double heldBack_ = 0;
  std::size_t trimmedHeld_ = 0;  // what the renderer held at the last hand-back
  // Dialogs (and the answers of the app's own) run beside the frames (engine/core/Background.h).
  std::vector<background::Ticket> dialogs_;
  void KeepWindowedSize(int w, int h);
  void RunOffMainThread(std::function<void()> fn);
  // Every dialog is the app's own: the system's message box has neither the emoji nor, often, the Cyrillic.
  std::unique_ptr<OwnDialog> own_;
};

}  // namespace zv
