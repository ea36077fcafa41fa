#include "engine/core/Drawing.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentLists.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneSystem.h"
#include "platform/Rendering.h"

namespace zv {
namespace {

// The components of class T that are drawn now: alive, enabled, on an active object.
template <class T, class Fn>
void ForEachShown(Engine& engine, Fn&& fn) {
  for (const auto& e : engine.components().Of<T>(engine)) {
    auto* c = static_cast<T*>(e.component);
    if (!c->Alive() || !c->enabled() || !c->gameObject().activeInHierarchy()) continue;
    fn(*c, e.seq);
  }
}

void LayOutUIRects(Engine& engine, const FrameView& view, DrawLists& out) {
  // Rectangles in screen fractions, scaled about their middle by the object's scale; of an object
  // with several, the last one holds.
  const float W = view.W(), H = view.H();
  ForEachShown<UIRect>(engine, [&](UIRect& rect, std::uint32_t) {
    GameObject& o = rect.gameObject();
    Vec3 s = o.WorldScale();
    float x0 = rect.anchorMin.x * W, x1 = rect.anchorMax.x * W;
    float y0 = (1 - rect.anchorMax.y) * H, y1 = (1 - rect.anchorMin.y) * H;
    DrawItem base;
    base.object = &o;
    base.cx = (x0 + x1) / 2;
    base.cy = (y0 + y1) / 2;
    base.w = std::fabs((x1 - x0) * s.x);
    base.h = std::fabs((y1 - y0) * s.y);
    out.uiRects[&o] = base;
  });
}

void AddOutlines(Engine& engine, const FrameView& view, DrawLists& out) {
  // An object's first outline effect, drawn around each of its pictures.
  std::unordered_map<const GameObject*, const OutlineEffect*> first;
  for (const auto& e : engine.components().Of<OutlineEffect>(engine)) {
    auto* ol = static_cast<const OutlineEffect*>(e.component);
    if (ol->Alive()) first.try_emplace(&ol->gameObject(), ol);
  }
  if (first.empty()) return;
  for (auto* list : {&out.world, &out.soon}) {
    const std::size_t pictures = list->size();
    for (std::size_t i = 0; i < pictures; ++i) {
      const DrawItem& it = (*list)[i];
      if (it.kind != DrawKind::Sprite) continue;
      auto f = first.find(it.object);
      if (f == first.end()) continue;
      const OutlineEffect* ol = f->second;
      // One faded out is not drawn; one about to show is made whatever its alpha.
      if (!ol->enabled() || (list == &out.world && ol->color().a <= 0)) continue;
      // Beneath the picture, at the same sorting order.
      DrawItem line = it;
      line.kind = DrawKind::Outline;
      line.sub = 0;
      line.color = ol->color();
      line.color.a *= it.color.a;
      Vec3 s = it.object->WorldScale();
      line.radius = static_cast<int>(std::lround(ol->width * std::max(std::fabs(s.x), std::fabs(s.y)) * view.ppu));
      if (line.radius > 0) list->push_back(line);
    }
  }
}

void AddHeldScenes(Engine& engine, const FrameView& view, DrawLists& out) {
  for (const SceneData* scene : engine.scenes().Prepared()) {
    float ortho = 5;
    for (auto& root : scene->roots)
      if (Camera* cam = root->GetComponentInChildren<Camera>(); cam && cam->orthographicSize > 0) {
        ortho = cam->orthographicSize;
        break;
      }
    const float ppu = view.H() / (2 * ortho);
    auto visit = [&](auto& self, const GameObject& o) -> void {
      if (!o.activeSelf()) return;
      if (SpriteRenderer* sr = o.GetComponent<SpriteRenderer>(); sr && sr->enabled() && sr->sprite() && sr->color().a > 0) {
        const Vec3 s = o.WorldScale();
        DrawItem it;
        it.kind = DrawKind::Sprite;
        it.object = &o;
        it.sprite = sr->sprite().get();
        it.w = std::fabs(sr->size.x * s.x) * ppu;
        it.h = std::fabs(sr->size.y * s.y) * ppu;
        if (it.w >= 1 && it.h >= 1) out.held.push_back(it);
      }
      // Its texts as they will be shown (as foreseen, or as the file gives them).
      if (TextMesh* t = o.GetComponent<TextMesh>(); t && t->enabled() && t->color().a > 0) {
        DrawItem it;
        it.text = t->foreseen().empty() ? &t->text() : &t->foreseen();
        if (!it.text->empty() && TextLook(*t, ppu, it)) out.held.push_back(it);
      }
      for (auto& child : o.children()) self(self, *child);
    };
    for (auto& root : scene->roots) visit(visit, *root);
  }
}

}  // namespace

void DrawOut::Place(const GameObject& o, DrawItem& it) const {
  Vec3 wp = o.WorldPosition();
  float rot = o.WorldRotation();
  engine_.DrawPose(o, wp, rot);
  Vec2 p = view_.ToScreen(wp);
  it.cx = p.x;
  it.cy = p.y;
  it.angle = -rot;
}

bool DrawOut::OnScreen(float cx, float cy, float hw, float hh) const {
  float r = std::sqrt(hw * hw + hh * hh);
  return cx + r >= 0 && cy + r >= 0 && cx - r <= view_.W() && cy - r <= view_.H();
}

bool DrawOut::NearScreen(float cx, float cy, float hw, float hh) const {
  float r = std::sqrt(hw * hw + hh * hh);
  const float W = view_.W(), H = view_.H();
  return cx + r >= -W && cy + r >= -H && cx - r <= 2 * W && cy - r <= 2 * H;
}

const DrawItem* DrawOut::UiRect(const GameObject& o) const {
  auto r = lists_.uiRects.find(&o);
  return r == lists_.uiRects.end() ? nullptr : &r->second;
}

void CollectFrame(Engine& engine, const FrameView& view, DrawLists& out) {
  out.world.clear();
  out.ui.clear();
  out.soon.clear();
  out.held.clear();
  out.uiRects.clear();
  LayOutUIRects(engine, view, out);
  // One virtual call a shown drawable: each adds its own primitives.
  DrawOut sink(engine, view, out);
  ForEachShown<Drawable>(engine, [&](Drawable& d, std::uint32_t seq) {
    sink.Begin(seq);
    d.Draw(sink);
  });
  AddOutlines(engine, view, out);
  AddHeldScenes(engine, view, out);
}

}  // namespace zv
