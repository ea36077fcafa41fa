/*
 * Fits an object to the main camera's view, working out position and scale afresh from the view at
 * each call. The chosen moment decides whether Awake, Start or each frame applies it, and a size
 * change applies it in every mode. The camera is widened first, since the view's width and height
 * used afterwards come from it.
 */
#include "layout/ScreenLayout.h"

#include <algorithm>

#include "platform/Rendering.h"

namespace zv {
namespace {
// With points (1, 1) and (2, 1.5), an aspect of 1.5 gives 1.25, and 3 gives 1.5.
float FactorAt(const std::vector<Vec2>& points, float aspect) {
  if (points.empty()) return 1;
  if (aspect <= points.front().x) return points.front().y;
  for (std::size_t i = 1; i < points.size(); ++i) {
    const Vec2 a = points[i - 1], b = points[i];
    if (aspect <= b.x) return b.x > a.x ? Lerp(a.y, b.y, (aspect - a.x) / (b.x - a.x)) : b.y;
  }
  return points.back().y;
}
}  // namespace

void ScreenLayout::reflect(Visitor& v) {
  v.field("when", when);
  v.field("place", place);
  v.field("anchor", anchor);
  v.field("offset", offset);
  v.field("size", size);
  v.field("fit", fit);
  v.field("cover", cover);
  v.field("aspectScale", aspectScale);
  v.field("cameraMinWidth", cameraMinWidth);
}

void ScreenLayout::Awake() {
  if (when != "everyFrame") StopUpdates();
  if (when == "creation") Apply();
}

void ScreenLayout::Start() {
  if (when != "creation") Apply();
}

void ScreenLayout::Update() { Apply(); }

void ScreenLayout::OnSizeChanged() { Apply(); }

void ScreenLayout::Apply() {
  Camera* cam = Camera::main();
  if (!cam) return;
  if (cameraMinWidth > 0 && cam->aspect() > 0) {
    // Remembered once, before the first change, so that a later wider view can shrink back to it.
    // With a minimum width of 16 and a scene size of 5, aspect 4/3 gives 6, while aspect 2 needs
    // only 4 and keeps 5.
    if (sceneOrtho <= 0) sceneOrtho = cam->orthographicSize;
    cam->orthographicSize = std::max(sceneOrtho, cameraMinWidth / (2 * cam->aspect()));
  }
  const float viewH = 2 * cam->orthographicSize;
  const float viewW = viewH * cam->aspect();
  GameObject& o = gameObject();

  if (place) {
    const Vec3 c = cam->gameObject().WorldPosition();
    const Vec3 at = o.WorldPosition();
    o.SetWorldPosition({c.x + (anchor.x - 0.5f) * viewW + offset.x, c.y + (anchor.y - 0.5f) * viewH + offset.y, at.z});
  }

  float scale = 1;
  bool scaled = false;
  float byWidth = 0, byHeight = 0;
  if (size.x > 0 && fit.x > 0) byWidth = fit.x * viewW / size.x;
  if (size.y > 0 && fit.y > 0) byHeight = fit.y * viewH / size.y;
  if (byWidth > 0 || byHeight > 0) {
    // For 2 by width and 1.5 by height, fitting takes 1.5 and covering takes 2.
    if (byWidth > 0 && byHeight > 0) scale = cover ? std::max(byWidth, byHeight) : std::min(byWidth, byHeight);
    else scale = byWidth > 0 ? byWidth : byHeight;
    scaled = true;
  }
  if (!aspectScale.empty()) {
    scale *= FactorAt(aspectScale, cam->aspect());
    scaled = true;
  }
  // The scale is replaced, not multiplied, so repeated calls don't add up; with no rule in force
  // the object keeps its own.
  if (scaled) o.SetLocalScale({scale, scale, o.localScale().z});
}

}  // namespace zv
