#pragma once
// Whether a scene's files are all here, asked before the scene is built (a load at once, and a
// background load before it is prepared).
//
// The desktop has every file from the start: always true. In the browser the page writes the
// assets into the virtual file system under /zoravik/assets (the same layout as assets/): at the
// start only what the first scene, the fonts, the strings and config.json need; the rest when a
// scene is first opened. There the question goes to the page, Module.zvAssets.ensureScene(name),
// which answers 1 when all of that scene's files are in the file system now (also when the page
// has no zvAssets or does not know the name) and 0 while it fetches them (it shows its own small
// progress picture; it is asked again the next frame). While the answer is 0 the load is held: the
// current scene keeps running and drawing, and a held background load is not done. When it turns 1
// the asset index walks resources/ again (AssetIndex::Rescan) and the load goes on. docs/web.md.
#include <string>

namespace zv {

bool SceneFilesReady(const std::string& scene);

}  // namespace zv
