/*
 * Answers yes for any scene, so no load is held.
 */
#include "engine/core/SceneFiles.h"

namespace zv {

bool SceneFilesReady(const std::string&) { return true; }

}  // namespace zv
