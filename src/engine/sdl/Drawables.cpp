/*
 * Gathers what a frame draws into lists of DrawItem, turning world units and screen fractions into
 * pixels. CollectAll runs the per-frame collectors in a fixed order, because outlines are copied
 * from sprite items already listed and UI images and texts take their place from uiRects. Items
 * point into the components' own sprites and strings, so those must outlive the lists' use.
 * uiRects is emptied here on each run, while the other lists are only appended to and the caller
 * has to empty them. Held scenes and particles are collected by separate calls.
 */
#include "engine/sdl/Drawables.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentLists.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneSystem.h"
#include "platform/Rendering.h"

namespace zv {
namespace {

// Whether a box of half-size (hw, hh) around (cx, cy), turned any way, can touch the view.
bool OnScreen(float cx, float cy, float hw, float hh, int w, int h) {
  // The half diagonal is the farthest a corner can reach at any angle, so the angle is not needed.
  // With half-sizes 3 and 4 it is 5: a centre at x = -4 may still show, one at -6 cannot.
  float r = std::sqrt(hw * hw + hh * hh);
  return cx + r >= 0 && cy + r >= 0 && cx - r <= static_cast<float>(w) && cy - r <= static_cast<float>(h);
}

// The same, within a view's width or height of the view.
bool NearScreen(float cx, float cy, float hw, float hh, int w, int h) {
  float r = std::sqrt(hw * hw + hh * hh);
  const float W = static_cast<float>(w), H = static_cast<float>(h);
  // For a view 100 wide and a half diagonal of 5, centres from -105 to 205 pass.
  return cx + r >= -W && cy + r >= -H && cx - r <= 2 * W && cy - r <= 2 * H;
}

// The components of kind T that are drawn now: alive, enabled, on an active object.
template <class T, class Fn>
void ForEachShown(Engine& engine, Fn&& fn) {
  for (const auto& e : engine.components().Of<T>(engine)) {
    auto* c = static_cast<T*>(e.component);
    if (!c->Alive() || !c->enabled() || !c->gameObject().activeInHierarchy()) continue;
    fn(*c, e.seq);
  }
}

// The item's centre on screen and its turn: where the object is drawn this frame (moved with the
// physics body it rides on, between the body's steps).
void PlaceOnScreen(Engine& engine, const FrameView& view, const GameObject& o, DrawItem& it) {
  Vec3 wp = o.WorldPosition();
  float rot = o.WorldRotation();
  engine.DrawPose(o, wp, rot);
  Vec2 p = view.ToScreen(wp);
  it.cx = p.x;
  it.cy = p.y;
  // World y points up and screen y down, so a world turn of 30 degrees becomes -30 in the item's
  // clockwise angle.
  it.angle = -rot;
}

}  // namespace

void CollectSprites(Engine& engine, const FrameView& view, DrawLists& out) {
  ForEachShown<SpriteRenderer>(engine, [&](SpriteRenderer& sr, std::uint32_t seq) {
    Color col = sr.color();
    if (!sr.sprite() || col.a <= 0) return;
    GameObject& o = sr.gameObject();
    Vec3 s = o.WorldScale();
    DrawItem it;
    it.kind = DrawKind::Sprite;
    it.order = sr.sortingOrder;
    it.seq = seq;
    it.sub = 1;
    it.object = &o;
    it.sprite = sr.sprite().get();
    it.color = col;
    PlaceOnScreen(engine, view, o, it);
    it.w = std::fabs(sr.size.x * s.x) * view.ppu;
    it.h = std::fabs(sr.size.y * s.y) * view.ppu;
    if (it.w < 0.5f || it.h < 0.5f) return;
    const bool shown = OnScreen(it.cx, it.cy, it.w / 2, it.h / 2, view.outW, view.outH);
    // Within a view's width or height of the view: on its way in, perhaps.
    if (!shown && !NearScreen(it.cx, it.cy, it.w / 2, it.h / 2, view.outW, view.outH)) return;
    // Sizes are taken as absolute values, so a negative scale has to come back as a flip. On x it
    // cancels flipX: a flipped sprite with scale -1 is drawn unflipped.
    bool fx = sr.flipX != (s.x < 0);
    it.flip = (fx ? SDL_FLIP_HORIZONTAL : 0) | (s.y < 0 ? SDL_FLIP_VERTICAL : 0);
    (shown ? out.world : out.soon).push_back(it);
  });
}

void CollectOutlines(Engine& engine, const FrameView& view, DrawLists& out) {
  // An object's first outline effect, drawn around each of its pictures.
  std::unordered_map<const GameObject*, const OutlineEffect*> first;
  for (const auto& e : engine.components().Of<OutlineEffect>(engine)) {
    auto* ol = static_cast<const OutlineEffect*>(e.component);
    // Disabled outlines are entered too, and try_emplace keeps the first one. If that one is
    // disabled, the object gets no outline even when a second is enabled.
    if (ol->Alive()) first.try_emplace(&ol->gameObject(), ol);
  }
  if (first.empty()) return;
  for (auto* list : {&out.world, &out.soon}) {
    // The count is taken before the loop because outlines are appended to the same list while it
    // is walked.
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
      // The outline fades with its picture: alpha 0.5 on both gives 0.25. The item is a copy, so
      // the push below may reallocate the list without harming it.
      line.color.a *= it.color.a;
      Vec3 s = it.object->WorldScale();
      // The larger scale counts, whatever its sign: width 0.05 at scale (1, -2) and 80 pixels a
      // unit gives 8. Anything under half a pixel rounds to 0 and is dropped.
      line.radius = static_cast<int>(std::lround(ol->width * std::max(std::fabs(s.x), std::fabs(s.y)) * view.ppu));
      if (line.radius > 0) list->push_back(line);
    }
  }
}

void CollectWorldTexts(Engine& engine, const FrameView& view, DrawLists& out) {
  ForEachShown<TextMesh>(engine, [&](TextMesh& tm, std::uint32_t seq) {
    Color col = tm.color();
    if (tm.text().empty() || col.a <= 0) return;
    GameObject& o = tm.gameObject();
    Vec3 s = o.WorldScale();
    DrawItem it;
    it.kind = DrawKind::Text;
    it.order = tm.sortingOrder;
    it.seq = seq;
    it.object = &o;
    it.text = &tm.text();
    it.font = &tm.font;
    it.color = col;
    PlaceOnScreen(engine, view, o, it);
    it.cap = tm.fontSize * std::fabs(s.y) * view.ppu;
    // A scale of (3, 2) gives a capital height for 2 and a stretch of 1.5. A zero y scale would
    // divide by zero here; its capital height is 0, so the item is dropped below.
    it.stretch = s.y != 0 ? std::fabs(s.x / s.y) : 1;
    it.w = tm.wrapWidth > 0 ? tm.wrapWidth * std::fabs(s.y) * view.ppu : 0;  // the wrap width before stretching
    if (it.cap < 1) return;
    out.world.push_back(it);
  });
}

void CollectUIRects(Engine& engine, const FrameView& view, DrawLists& out) {
  // Rectangles in screen fractions, scaled about their middle by the object's scale; of an object
  // with several, the last one holds.
  out.uiRects.clear();
  const float W = view.W(), H = view.H();
  ForEachShown<UIRect>(engine, [&](UIRect& rect, std::uint32_t) {
    GameObject& o = rect.gameObject();
    Vec3 s = o.WorldScale();
    float x0 = rect.anchorMin.x * W, x1 = rect.anchorMax.x * W;
    // Anchors count up from the bottom and pixels down from the top, so the two swap: anchors 0.5
    // to 0.75 on a height of 800 give y from 200 to 400.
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

void CollectUIImages(Engine& engine, const FrameView&, DrawLists& out) {
  if (out.uiRects.empty()) return;
  ForEachShown<UIImage>(engine, [&](UIImage& img, std::uint32_t seq) {
    auto r = out.uiRects.find(&img.gameObject());
    if (r == out.uiRects.end()) return;
    const DrawItem& base = r->second;
    if (img.color.a <= 0 || base.w < 0.5f || base.h < 0.5f) return;
    // The copy brings the object, centre and size of the rectangle; order stays 0, which leaves
    // seq to place the item.
    DrawItem it = base;
    it.kind = img.sprite ? DrawKind::Image : DrawKind::Fill;
    it.sprite = img.sprite.get();
    it.color = img.color;
    it.seq = seq;
    out.ui.push_back(it);
  });
}

void CollectUITexts(Engine& engine, const FrameView& view, DrawLists& out) {
  if (out.uiRects.empty()) return;
  ForEachShown<UIText>(engine, [&](UIText& t, std::uint32_t seq) {
    auto r = out.uiRects.find(&t.gameObject());
    if (r == out.uiRects.end()) return;
    if (t.text().empty() || t.color.a <= 0) return;
    DrawItem it = r->second;
    it.kind = DrawKind::UIText;
    it.text = &t.text();
    it.color = t.color;
    // The font size is a fraction of the view's height: 0.05 on 800 pixels at scale 1 gives 40.
    // The width stays that of the rectangle and serves as the wrap width.
    it.cap = t.fontSize * view.H() * std::fabs(t.gameObject().WorldScale().y);
    it.seq = seq;
    if (it.cap >= 1) out.ui.push_back(it);
  });
}

void CollectHeldScenes(Engine& engine, const FrameView& view, DrawLists& out) {
  for (const SceneData* scene : engine.scenes().Prepared()) {
    // Used when no root holds a camera with a positive size; otherwise the first such root
    // decides. A size of 5 on a height of 800 gives 80 pixels a unit.
    float ortho = 5;
    for (auto& root : scene->roots)
      if (Camera* cam = root->GetComponentInChildren<Camera>(); cam && cam->orthographicSize > 0) {
        ortho = cam->orthographicSize;
        break;
      }
    const float ppu = view.H() / (2 * ortho);
    auto visit = [&](auto& self, const GameObject& o) -> void {
      // Returning before the children are visited leaves out the whole subtree, so activeSelf is
      // enough: an inactive ancestor has already ended the walk. The lambda takes itself as an
      // argument in order to recurse.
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
      for (auto& child : o.children()) self(self, *child);
    };
    for (auto& root : scene->roots) visit(visit, *root);
  }
}

void ParticleCollector::Collect(Engine& engine, double now, ParticleField& field) {
  ++pass_;
  for (const auto& entry : engine.components().Of<ParticleEffect>(engine)) {
    auto* pe = static_cast<ParticleEffect*>(entry.component);
    if (!pe->Alive()) continue;
    GameObject& o = pe->gameObject();
    // A first sighting creates an entry that is not running and has 0 plays, so an active effect
    // with playOnAwake puffs in that same pass.
    Effect& e = effects_[pe->GetInstanceId()];
    bool running = o.activeInHierarchy() && pe->enabled();
    bool played = pe->plays() != e.plays;
    // Stored even when the effect is not running, so a Play on an inactive effect is used up and
    // does not puff later. Several plays between two passes give one puff.
    e.plays = pe->plays();
    if (running && ((!e.running && pe->playOnAwake) || played)) {
      PuffParams p;
      p.origin = o.WorldPosition().xy();
      p.color = pe->startColor;
      p.count = pe->count;
      p.lifetime = pe->lifetime;
      p.speed = pe->speed;
      p.gravity = pe->gravity;
      p.colors = pe->colors;
      Vec3 s = o.WorldScale();
      p.size = pe->size * std::max(std::fabs(s.x), std::fabs(s.y));
      // The running count makes the last argument differ from one puff of an effect to the next.
      field.Emit(p, now, pe->GetInstanceId() * 0x9E3779B97F4A7C15ull + e.emitted++);
    }
    e.running = running;
    e.seen = pass_;
  }
  // Inactive effects are still marked as seen and keep their count; dead or removed ones miss this
  // pass's mark and go.
  std::erase_if(effects_, [&](const auto& kv) { return kv.second.seen != pass_; });
}

void CollectAll(Engine& engine, const FrameView& view, DrawLists& out) {
  for (auto collect : {CollectSprites, CollectOutlines, CollectWorldTexts, CollectUIRects, CollectUIImages, CollectUITexts})
    collect(engine, view, out);
}

}  // namespace zv
