#pragma once
// What one frame draws, as primitives any backend can draw: pictures, outlines around pictures,
// texts, filled rectangles and discs, placed in pixels of the output. Each drawn component (a
// `Drawable`, platform/Rendering.h) adds its own, each frame it is shown; the backend sorts them
// (the world by sorting order, then tree order; the UI layer by tree order), hashes and draws them,
// and knows no component. A new kind of drawable composes these primitives in its own `Draw`.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/Assets.h"
#include "platform/Math.h"
#include "platform/Object.h"

namespace zv {

class Engine;
class GameObject;
class TextMesh;

// Sprite and Image: a picture; Outline: a line around a picture's shape; Text, UIText: a text in the
// world, in the UI layer; Fill: a rectangle of one colour; Disc: a round spot of one colour.
enum class DrawKind : std::uint8_t { Sprite, Outline, Text, Image, Fill, UIText, Disc };

// DrawItem::flip.
inline constexpr int kFlipX = 1, kFlipY = 2;

struct DrawItem {
  DrawKind kind = DrawKind::Sprite;
  int order = 0;
  std::uint32_t seq = 0;  // the component's place in tree order
  std::uint16_t sub = 0;  // within one component, the order it added them (an outline, 0, beneath its picture)
  const GameObject* object = nullptr;
  const Sprite* sprite = nullptr;
  const std::string* text = nullptr;
  const std::string* font = nullptr;
  Color color;
  float cx = 0, cy = 0;  // centre, pixels
  float w = 0, h = 0;    // size, pixels (pictures, fills, discs; the wrap width of texts, 0 for none)
  float angle = 0;       // degrees, clockwise on the screen
  int flip = 0;          // kFlipX, kFlipY
  float cap = 0;         // texts: capital height, pixels
  float stretch = 1;     // texts: horizontal over vertical scale
  int radius = 0;        // outlines: the line's width, pixels
  float edge = 0;        // texts: the width of the edge around the letters, pixels (0: none)
  Color edgeColor;       // texts: its colour
};

// The view the frame is laid out for: output size and the main camera.
struct FrameView {
  int outW = 1, outH = 1;
  float ppu = 80, camX = 0, camY = 0;
  float W() const { return static_cast<float>(outW); }
  float H() const { return static_cast<float>(outH); }
  Vec2 ToScreen(Vec3 p) const { return {(p.x - camX) * ppu + W() / 2, H() / 2 - (p.y - camY) * ppu}; }
};

struct DrawLists {
  std::vector<DrawItem> world;  // under the particles
  std::vector<DrawItem> ui;     // over them
  // Pictures (and their outlines) and texts just beyond the view, not drawn: a picture that slides
  // in has them made in the background (its texts a few a frame) before it shows.
  std::vector<DrawItem> soon;
  // The pictures and texts of a scene built in the background and not shown yet, at the size its
  // first frame draws them.
  std::vector<DrawItem> held;
  // The UI rectangle each object's UI images and texts fill, as this frame lays it out.
  std::unordered_map<const GameObject*, DrawItem> uiRects;
};

// What a drawable is handed each frame it is shown: the view, and where its items go. Each item
// added carries the drawable's place in tree order; of one drawable's items at the same sorting
// order, the later is drawn over the earlier.
class DrawOut {
 public:
  DrawOut(Engine& engine, const FrameView& view, DrawLists& lists) : engine_(engine), view_(view), lists_(lists) {}
  const FrameView& view() const { return view_; }

  // The item's centre on screen and its turn: where the object is drawn this frame (moved with the
  // physics body it rides on, between the body's steps).
  void Place(const GameObject& o, DrawItem& it) const;
  // Whether a box of half-size (hw, hh) around (cx, cy), turned any way, can touch the view; near:
  // within a view's width or height of it.
  bool OnScreen(float cx, float cy, float hw, float hh) const;
  bool NearScreen(float cx, float cy, float hw, float hh) const;
  // The rectangle of the UI layer the object's UI pieces fill this frame (its last shown UIRect,
  // scaled about its middle by the object's scale), or null.
  const DrawItem* UiRect(const GameObject& o) const;

  // In the world, under the particles; in the UI layer, over them; just beyond the view (a picture
  // made ahead, not drawn).
  void World(DrawItem it) { lists_.world.push_back(Stamp(it)); }
  void Ui(DrawItem it) { lists_.ui.push_back(Stamp(it)); }
  void Soon(DrawItem it) { lists_.soon.push_back(Stamp(it)); }

 private:
  friend void CollectFrame(Engine& engine, const FrameView& view, DrawLists& out);
  void Begin(std::uint32_t seq) {
    seq_ = seq;
    sub_ = 0;
  }
  DrawItem& Stamp(DrawItem& it) {
    it.seq = seq_;
    it.sub = ++sub_;
    return it;
  }
  Engine& engine_;
  const FrameView& view_;
  DrawLists& lists_;
  std::uint32_t seq_ = 0;
  std::uint16_t sub_ = 0;
};

// A TextMesh's text as drawn at `ppu` pixels a world unit (its font, colour, order, capital height,
// stretch, wrap width and edge; not its place or text); false if too small to draw.
bool TextLook(const TextMesh& t, float ppu, DrawItem& it);

// Everything one frame draws, into `out` (its lists emptied first): the UI rectangles laid out,
// every shown drawable's own items in tree order, the outlines around the pictures of objects with
// an outline effect, and the pictures of scenes built in the background and not yet shown (`held`),
// at the size their scene file gives them on this screen, so that their textures are made during a
// hold rather than in the scene's first frame.
void CollectFrame(Engine& engine, const FrameView& view, DrawLists& out);

}  // namespace zv
