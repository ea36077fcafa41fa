/*
 * Passes a windowed run to the SDL backend, or, in a build without it, prints a message and
 * returns 2.
 */
#include <iostream>

#include "app/App.h"
#include "engine/headless/InputScript.h"

#ifdef ZV_HAVE_SDL
#include "engine/sdl/SdlApp.h"
#endif

namespace zv {

int RunWindow(const AppOptions& o, std::vector<ScriptCommand> script) {
#ifdef ZV_HAVE_SDL
  return RunSdl(o, std::move(script));
#else
  (void)o;
  (void)script;
  std::cerr << "zoravik: this build has no window backend; run with --headless\n";
  return 2;
#endif
}

}  // namespace zv
