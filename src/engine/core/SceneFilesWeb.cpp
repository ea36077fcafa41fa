#include <emscripten.h>

#include "engine/core/SceneFiles.h"

namespace zv {
namespace {

// clang-format off
EM_JS(int, zv_scene_files_ready, (const char* scene), {
  var a = Module['zvAssets'];
  if (!a || typeof a.ensureScene !== 'function') return 1;
  try {
    return a.ensureScene(UTF8ToString(scene)) ? 1 : 0;
  } catch (e) {
    return 1;  // the page could not say: what is there is tried, and a missing file is simply absent
  }
});
// clang-format on

}  // namespace

bool SceneFilesReady(const std::string& scene) { return zv_scene_files_ready(scene.c_str()) != 0; }

}  // namespace zv
