#pragma once
// The data of what is drawn: camera, sprites, texts, UI images and buttons, particle effects.
// Each drawn component says what it draws in primitives the backend draws (engine/core/Drawing.h);
// setting a sprite, text or colour from code is traced.
#include <functional>
#include <string>
#include <vector>

#include "platform/Component.h"

namespace zv {

class DrawOut;

// A component the engine draws: each frame it is shown (alive, enabled, on an active object) it adds
// what it draws, in tree order with the others (engine/core/Drawing.h). A subclass is implemented in
// engine/core, where the primitives are.
class Drawable : public Component {
 public:
  virtual void Draw(DrawOut& out) = 0;
};

class Camera : public Component {
  ZV_COMPONENT(Camera)
 public:
  float orthographicSize = 5;
  Color background{0.53f, 0.81f, 0.92f, 1};
  // Width over height of the view.
  float aspect() const;
  Vec3 ScreenToWorldPoint(Vec2 screen) const;
  Vec2 WorldToScreenPoint(Vec3 world) const;
  static Camera* main();
  void reflect(Visitor& v) override;
};

class SpriteRenderer : public Drawable {
  ZV_COMPONENT(SpriteRenderer)
 public:
  const SpriteRef& sprite() const { return sprite_; }
  void SetSprite(SpriteRef s);
  Color color() const { return color_; }
  void SetColor(Color c);
  int sortingOrder = 0;
  bool flipX = false;
  Vec2 size{1, 1};   // world units drawn at scale 1
  void reflect(Visitor& v) override;
  void Draw(DrawOut& out) override;

 private:
  friend struct EngineAccess;
  SpriteRef sprite_;
  Color color_;
};

// World-space text.
class TextMesh : public Drawable {
  ZV_COMPONENT(TextMesh)
 public:
  const std::string& text() const { return text_; }
  void SetText(std::string t);
  // The text it will show once its scene is, told while the scene is held back (Component::Foresee):
  // it changes nothing, and is not told in the trace.
  void SetForeseen(std::string t) { foreseen_ = std::move(t); }
  const std::string& foreseen() const { return foreseen_; }
  Color color() const { return color_; }
  void SetColor(Color c);
  float fontSize = 1;  // world units of the capital height
  int sortingOrder = 0;
  std::string font;
  float wrapWidth = 0;  // world units at scale 1 a line may take before it wraps between words; 0: never
  // An edge of `outlineColor` this many world units wide (at scale 1) around every letter, under the
  // letters' own colour, so that a dark text reads on any picture; 0: none. The text's alpha fades
  // the edge with it.
  float outlineWidth = 0;
  Color outlineColor{1, 1, 1, 1};
  void reflect(Visitor& v) override;
  void Draw(DrawOut& out) override;

 private:
  friend struct EngineAccess;
  std::string text_;
  std::string foreseen_;
  Color color_;
};

// A rectangle of the UI layer, as fractions of the screen (0,0 bottom left, 1,1 top right).
class UIRect : public Component {
  ZV_COMPONENT(UIRect)
 public:
  Vec2 anchorMin{0, 0};
  Vec2 anchorMax{1, 1};
  bool Contains(Vec2 screenPixels) const;
  void reflect(Visitor& v) override;
};

class UIImage : public Drawable {
  ZV_COMPONENT(UIImage)
 public:
  SpriteRef sprite;
  Color color;
  // Catches touches, so that they don't reach what lies beneath.
  bool raycastTarget = true;
  void reflect(Visitor& v) override;
  void Draw(DrawOut& out) override;
};

class UIText : public Drawable {
  ZV_COMPONENT(UIText)
 public:
  const std::string& text() const { return text_; }
  void SetText(std::string t);
  Color color;
  float fontSize = 0.05f;  // fraction of the screen height
  std::string phrase;      // when set, the text is this phrase in the current language
  bool raycastTarget = false;
  void reflect(Visitor& v) override;
  void Draw(DrawOut& out) override;
  void Awake() override;
  void OnDestroy() override;

 private:
  std::string text_;
  int langSub_ = 0;
};

// A binding in a scene file: run the named operation on an object's components.
struct Binding {
  Ref<GameObject> target;
  std::string op;
  OpArg arg;
  void Invoke() const;
};

// Runs its bindings and listeners when clicked.
class Button : public Component {
  ZV_COMPONENT(Button)
 public:
  std::vector<Binding> onClick;
  bool interactable = true;
  void AddListener(std::function<void()> fn) { listeners_.push_back(std::move(fn)); }
  bool HandlesPointer(PointerEventType t) const override { return t == PointerEventType::Click; }
  void OnPointer(const PointerEvent& e) override;
  void reflect(Visitor& v) override;

 private:
  std::vector<std::function<void()>> listeners_;
};

// Bindings for pointer events on a world object with a collider.
class EventTrigger : public Component {
  ZV_COMPONENT(EventTrigger)
 public:
  std::vector<Binding> onClick;
  std::vector<Binding> onDown;
  std::vector<Binding> onUp;
  bool HandlesPointer(PointerEventType t) const override;
  void OnPointer(const PointerEvent& e) override;
  void reflect(Visitor& v) override;
};

// A line of `color` drawn around the picture of the sprite renderer on the same object, `width`
// world units wide (at scale 1), following the picture's own shape. Alpha 0 hides it.
class OutlineEffect : public Component {
  ZV_COMPONENT(OutlineEffect)
 public:
  Color color() const { return color_; }
  void SetColor(Color c);
  float width = 0.05f;
  void reflect(Visitor& v) override;

 private:
  friend struct EngineAccess;
  Color color_{0, 0, 0, 1};
};

class ParticleEffect : public Component {
  ZV_COMPONENT(ParticleEffect)
 public:
  Color startColor;
  int count = 16;
  float lifetime = 0.2f;
  float speed = 2;
  float size = 0.15f;
  bool playOnAwake = true;
  float gravity = 0;          // world units per second squared, downwards
  std::vector<Color> colors;  // when given, each particle takes one of them (confetti) instead of startColor
  void SetStartColor(Color c) { startColor = c; }
  // Plays the effect once more now (it plays by itself when its object becomes active if playOnAwake).
  void Play();
  std::uint32_t plays() const { return plays_; }
  void reflect(Visitor& v) override;

 private:
  std::uint32_t plays_ = 0;
};

}  // namespace zv
