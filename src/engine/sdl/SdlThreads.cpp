/*
 * Adapts SDL's create, wait and detach calls to the untyped handles of the background thread API,
 * and installs them there once per process.
 */
#include "engine/sdl/SdlThreads.h"

#include <SDL.h>

#include <memory>

#include "engine/core/Background.h"

namespace zv {
namespace {

void* Start(const char* name, std::function<void()>* body) {
  auto run = [](void* p) {
    std::unique_ptr<std::function<void()>> b(static_cast<std::function<void()>*>(p));
    (*b)();
    return 0;
  };
  SDL_Thread* t = SDL_CreateThread(run, name, body);
  // When no thread starts, run never takes ownership of the body, so it is freed here.
  if (!t) delete body;
  return t;
}
void Join(void* t) { SDL_WaitThread(static_cast<SDL_Thread*>(t), nullptr); }
void Detach(void* t) { SDL_DetachThread(static_cast<SDL_Thread*>(t)); }

}  // namespace

void UseSdlThreads() {
  static const bool once = [] {
    background::SetThreadApi({&Start, &Join, &Detach});
    return true;
  }();
  (void)once;
}

}  // namespace zv
