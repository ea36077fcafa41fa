#pragma once
// What one frame draws, gathered from the components by one collector per kind of drawable. Each
// collector reads its own list of components (ComponentLists, in tree order) and adds items; the
// renderer sorts them (the world by sorting order, then tree order; the UI layer by tree order),
// hashes and draws them. A new kind of drawable is a new collector.
#include <SDL.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/sdl/Particles.h"
#include "platform/Assets.h"
#include "platform/Math.h"
#include "platform/Object.h"

namespace zv {

class Engine;
class GameObject;

enum class DrawKind : std::uint8_t { Sprite, Outline, Text, Image, Fill, UIText };

struct DrawItem {
  DrawKind kind = DrawKind::Sprite;
  int order = 0;
  std::uint32_t seq = 0;  // the component's place in tree order
  std::uint8_t sub = 0;   // within one component: an outline (0) comes before its picture (1)
  const GameObject* object = nullptr;
  const Sprite* sprite = nullptr;
  const std::string* text = nullptr;
  const std::string* font = nullptr;
  Color color;
  float cx = 0, cy = 0;  // centre, pixels
  float w = 0, h = 0;    // size, pixels (sprites, images, fills; the wrap width of texts, 0 for none)
  float angle = 0;       // degrees, clockwise on the screen
  int flip = 0;          // SDL_RendererFlip
  float cap = 0;         // texts: capital height, pixels
  float stretch = 1;     // texts: horizontal over vertical scale
  int radius = 0;        // outlines: the line's width, pixels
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
  // Pictures (and their outlines) just beyond the view, not drawn: a picture that slides in has
  // them made in the background before it shows.
  std::vector<DrawItem> soon;
  // The pictures of a scene built in the background and not shown yet, at the size its first frame
  // draws them.
  std::vector<DrawItem> held;
  // The UI rectangle each object's UI images and texts fill, as this frame lays it out.
  std::unordered_map<const GameObject*, DrawItem> uiRects;
};

// Every collector, in its order: what the renderer runs each frame. A new kind of drawable is a
// collector in Drawables.cpp and its place in this one's list.
void CollectAll(Engine& engine, const FrameView& view, DrawLists& out);

// The collectors, in the order CollectAll runs them (outlines read the sprites'; UI images and
// texts read the rectangles').
void CollectSprites(Engine& engine, const FrameView& view, DrawLists& out);
void CollectOutlines(Engine& engine, const FrameView& view, DrawLists& out);
void CollectWorldTexts(Engine& engine, const FrameView& view, DrawLists& out);
void CollectUIRects(Engine& engine, const FrameView& view, DrawLists& out);
void CollectUIImages(Engine& engine, const FrameView& view, DrawLists& out);
void CollectUITexts(Engine& engine, const FrameView& view, DrawLists& out);
// The pictures of a scene built in the background and not yet shown (held while a button is held),
// as about to come into view (`held`), at the size their scene file gives them on this screen:
// their textures are made during the hold rather than in the scene's first frame.
void CollectHeldScenes(Engine& engine, const FrameView& view, DrawLists& out);

// Particle effects: starts a puff when an effect becomes active (if it plays on waking) or is
// played, and forgets the effects that are gone.
class ParticleCollector {
 public:
  void Collect(Engine& engine, double now, ParticleField& field);

 private:
  struct Effect {
    bool running = false;
    std::uint32_t emitted = 0;
    std::uint32_t plays = 0;  // the effect's own count of Play calls, as last seen
    std::uint64_t seen = 0;
  };
  std::unordered_map<InstanceId, Effect> effects_;
  std::uint64_t pass_ = 0;
};

}  // namespace zv
