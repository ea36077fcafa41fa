/*
 * Turns visual components into draw items and pointer events into calls. Each Draw drops what
 * cannot be seen and hands DrawOut an item in pixels: world items go out as shown now or as coming
 * soon, UI items start from the rectangle DrawOut laid out for their object. The setters store a
 * value and write a trace line, while reflect hands over the members themselves, so a field loaded
 * from a file leaves no such line. The registrations at the end let files create these types by
 * name.
 */
#include "platform/Rendering.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentLists.h"
#include "engine/core/Drawing.h"
#include "engine/core/Engine.h"
#include "engine/core/Trace.h"
#include "platform/Localization.h"
#include "platform/Registry.h"

namespace zv {

// --- Camera ---
float Camera::aspect() const {
  auto& e = Engine::Get();
  return e.viewHeight() > 0 ? static_cast<float>(e.viewWidth()) / static_cast<float>(e.viewHeight()) : 1.f;
}

// Screen points count pixels from the top left with y down, the world has y up, and
// orthographicSize is half the visible height. With the camera at the origin, size 5 and a view of
// 800 by 600, the corner (800, 0) gives x = 1 * 5 * 1.333 = 6.67 and y = 1 * 5 = 5.
Vec3 Camera::ScreenToWorldPoint(Vec2 s) const {
  auto& e = Engine::Get();
  Vec3 c = gameObject().WorldPosition();
  float w = static_cast<float>(e.viewWidth()), h = static_cast<float>(e.viewHeight());
  float x = (s.x / w * 2 - 1) * orthographicSize * aspect();
  float y = (1 - s.y / h * 2) * orthographicSize;
  return {c.x + x, c.y + y, 0};
}

// Undoes ScreenToWorldPoint, so both must change together; p.z plays no part. With the numbers
// there, (6.67, 5) comes back as (800, 0).
Vec2 Camera::WorldToScreenPoint(Vec3 p) const {
  auto& e = Engine::Get();
  Vec3 c = gameObject().WorldPosition();
  float w = static_cast<float>(e.viewWidth()), h = static_cast<float>(e.viewHeight());
  float x = ((p.x - c.x) / (orthographicSize * aspect()) + 1) / 2 * w;
  float y = (1 - (p.y - c.y) / orthographicSize) / 2 * h;
  return {x, y};
}

Camera* Camera::main() {
  // The first enabled one in tree order; of an object, only its first camera counts.
  Engine& e = Engine::Get();
  // Comparing with the last object alone is enough only while an object's cameras follow one
  // another in the list.
  const GameObject* seen = nullptr;
  for (const auto& entry : e.components().Of<Camera>(e)) {
    auto* c = static_cast<Camera*>(entry.component);
    if (!c->Alive()) continue;
    GameObject& o = c->gameObject();
    // Skips an object's later cameras even when its first is disabled; one no longer alive was
    // passed over above and does not count as the first.
    if (&o == seen) continue;
    seen = &o;
    if (o.activeInHierarchy() && c->enabled()) return c;
  }
  return nullptr;
}

void Camera::reflect(Visitor& v) {
  v.field("orthographicSize", orthographicSize);
  v.field("background", background);
}

// --- Sprites and texts ---
void SpriteRenderer::SetSprite(SpriteRef s) {
  sprite_ = std::move(s);
  trace::Line line("sprite");
  line.Obj(gameObject());
  if (sprite_) line.Str("sprite", sprite_->path);
  else line.Null("sprite");
}

void SpriteRenderer::SetColor(Color c) {
  color_ = c;
  trace::Line("color").Obj(gameObject()).Rgba("rgba", c);
}

void SpriteRenderer::reflect(Visitor& v) {
  v.field("sprite", sprite_);
  v.field("color", color_);
  v.field("sortingOrder", sortingOrder);
  v.field("flipX", flipX);
  v.field("size", size);
}

void SpriteRenderer::Draw(DrawOut& out) {
  Color col = color();
  if (!sprite() || col.a <= 0) return;
  const FrameView& view = out.view();
  GameObject& o = gameObject();
  Vec3 s = o.WorldScale();
  DrawItem it;
  it.kind = DrawKind::Sprite;
  it.order = sortingOrder;
  it.object = &o;
  it.sprite = sprite().get();
  it.color = col;
  out.Place(o, it);
  // The size is taken without sign, since mirroring travels in the flip flags: size 2 at scale
  // -0.5 and 100 pixels a unit is 100 wide.
  it.w = std::fabs(size.x * s.x) * view.ppu;
  it.h = std::fabs(size.y * s.y) * view.ppu;
  if (it.w < 0.5f || it.h < 0.5f) return;
  const bool shown = out.OnScreen(it.cx, it.cy, it.w / 2, it.h / 2);
  // Within a view's width or height of the view: on its way in, perhaps.
  if (!shown && !out.NearScreen(it.cx, it.cy, it.w / 2, it.h / 2)) return;
  // flipX and a negative x scale cancel each other, so a sprite with both is drawn unmirrored.
  bool fx = flipX != (s.x < 0);
  it.flip = (fx ? kFlipX : 0) | (s.y < 0 ? kFlipY : 0);
  if (shown) out.World(it);
  else out.Soon(it);
}

void TextMesh::SetText(std::string t) {
  text_ = std::move(t);
  trace::Line("text").Obj(gameObject()).Str("text", text_);
}

void TextMesh::SetColor(Color c) {
  color_ = c;
  trace::Line("color").Obj(gameObject()).Rgba("rgba", c);
}

void TextMesh::reflect(Visitor& v) {
  v.field("text", text_);
  v.field("color", color_);
  v.field("fontSize", fontSize);
  v.field("sortingOrder", sortingOrder);
  v.field("font", font);
  v.field("wrapWidth", wrapWidth);
  v.field("outlineWidth", outlineWidth);
  v.field("outlineColor", outlineColor);
}

// Fills in what follows from the text's scale and style; the string and the place are left to the
// caller. Pass a fresh item, as the edge fields are written only for a visible outline. Font size
// 0.5 at scale (2, 1) and 100 pixels a unit gives cap 50 and stretch 2. False means a capital
// under one pixel high.
bool TextLook(const TextMesh& t, float ppu, DrawItem& it) {
  const GameObject& o = t.gameObject();
  Vec3 s = o.WorldScale();
  it.kind = DrawKind::Text;
  it.order = t.sortingOrder;
  it.object = &o;
  it.font = &t.font;
  it.color = t.color();
  it.cap = t.fontSize * std::fabs(s.y) * ppu;
  // A zero y scale would divide by zero; cap is 0 then, so the item is refused below anyway.
  it.stretch = s.y != 0 ? std::fabs(s.x / s.y) : 1;
  it.w = t.wrapWidth > 0 ? t.wrapWidth * std::fabs(s.y) * ppu : 0;  // the wrap width before stretching
  if (t.outlineWidth > 0 && t.outlineColor.a > 0) {
    it.edge = t.outlineWidth * std::fabs(s.y) * ppu;
    it.edgeColor = t.outlineColor;
  }
  return it.cap >= 1;
}

void TextMesh::Draw(DrawOut& out) {
  Color col = color();
  if (text().empty() || col.a <= 0) return;
  GameObject& o = gameObject();
  DrawItem it;
  it.text = &text();
  if (!TextLook(*this, out.view().ppu, it)) return;
  out.Place(o, it);
  // Its box, generously (the size is known once it is rendered): a capital's height a character
  // each way, a line's more, with the edge. A text beyond the view is not rendered; one near it,
  // on its way in, is made a few a frame before it shows.
  const std::string& t = text();
  // For "AB", a line break and "C" at cap 20, unwrapped and without an edge: 2 lines, hw = 4 * 20
  // = 80, hh = 20 * 3 = 60. size() counts bytes, so letters of several bytes only widen the box.
  const float lines = 1 + static_cast<float>(std::count(t.begin(), t.end(), '\n'));
  const float hw = (it.w > 0 ? it.w : it.cap * static_cast<float>(t.size())) * it.stretch + it.edge;
  const float hh = it.cap * (lines + 1) + it.edge;
  if (out.OnScreen(it.cx, it.cy, hw, hh)) out.World(it);
  else if (out.NearScreen(it.cx, it.cy, hw, hh)) out.Soon(it);
}

// --- UI ---
bool UIRect::Contains(Vec2 s) const {
  // Anchors are fractions of the view with y up, so the pixel's y is turned over: (400, 150) in
  // 800 by 600 becomes (0.5, 0.75). The edges belong to the rectangle, so neighbours sharing one
  // both contain a point on it.
  auto& e = Engine::Get();
  float fx = s.x / static_cast<float>(e.viewWidth());
  float fy = 1 - s.y / static_cast<float>(e.viewHeight());
  return fx >= anchorMin.x && fx <= anchorMax.x && fy >= anchorMin.y && fy <= anchorMax.y;
}

void UIRect::reflect(Visitor& v) {
  v.field("anchorMin", anchorMin);
  v.field("anchorMax", anchorMax);
}

void UIImage::reflect(Visitor& v) {
  v.field("sprite", sprite);
  v.field("color", color);
  v.field("raycastTarget", raycastTarget);
}

void UIImage::Draw(DrawOut& out) {
  // In the rectangle its object's UIRect lays out.
  const DrawItem* rect = out.UiRect(gameObject());
  if (!rect || color.a <= 0 || rect->w < 0.5f || rect->h < 0.5f) return;
  DrawItem it = *rect;
  it.kind = sprite ? DrawKind::Image : DrawKind::Fill;
  it.sprite = sprite.get();
  it.color = color;
  out.Ui(it);
}

void UIText::SetText(std::string t) {
  text_ = std::move(t);
  trace::Line("text").Obj(gameObject()).Str("text", text_);
}

// A phrase replaces any text from the file. This first text is stored directly and leaves no trace
// line; later language changes go through SetText and do. The callback holds this, so OnDestroy
// has to end the subscription.
void UIText::Awake() {
  if (phrase.empty()) return;
  text_ = Localization::Text(phrase);
  langSub_ = Localization::OnLanguageChanged([this] { SetText(Localization::Text(phrase)); });
}

void UIText::OnDestroy() {
  if (langSub_) Localization::Unsubscribe(langSub_);
  langSub_ = 0;
}

void UIText::Draw(DrawOut& out) {
  const DrawItem* rect = out.UiRect(gameObject());
  if (!rect || text().empty() || color.a <= 0) return;
  DrawItem it = *rect;
  it.kind = DrawKind::UIText;
  it.text = &text();
  it.color = color;
  // fontSize is a fraction of the view's height: 0.05 of 600 pixels at scale 1 gives a capital 30
  // high.
  it.cap = fontSize * out.view().H() * std::fabs(gameObject().WorldScale().y);
  if (it.cap >= 1) out.Ui(it);
}

void UIText::reflect(Visitor& v) {
  v.field("text", text_);
  v.field("color", color);
  v.field("fontSize", fontSize);
  v.field("phrase", phrase);
  v.field("raycastTarget", raycastTarget);
}

// --- Bindings ---
void Binding::Invoke() const {
  if (auto* t = target.get()) t->SendMessage(op, arg);
}

void Button::OnPointer(const PointerEvent& e) {
  if (e.type != PointerEventType::Click || !interactable) return;
  // Copies: a handler may load a scene or change the listeners.
  auto bindings = onClick;
  // From here on only the copies are read, not the button's members, since a handler may take the
  // button itself away with its scene.
  auto listeners = listeners_;
  for (auto& b : bindings) b.Invoke();
  for (auto& l : listeners) l();
}

void Button::reflect(Visitor& v) {
  v.field("onClick", onClick);
  v.field("interactable", interactable);
}

bool EventTrigger::HandlesPointer(PointerEventType t) const {
  switch (t) {
    case PointerEventType::Click: return !onClick.empty();
    case PointerEventType::Down: return !onDown.empty();
    case PointerEventType::Up: return !onUp.empty();
    default: return false;
  }
}

void EventTrigger::OnPointer(const PointerEvent& e) {
  const std::vector<Binding>* list = e.type == PointerEventType::Click ? &onClick
                                     : e.type == PointerEventType::Down ? &onDown
                                     : e.type == PointerEventType::Up   ? &onUp
                                                                        : nullptr;
  if (!list) return;
  auto copy = *list;
  for (auto& b : copy) b.Invoke();
}

void EventTrigger::reflect(Visitor& v) {
  v.field("onClick", onClick);
  v.field("onDown", onDown);
  v.field("onUp", onUp);
}

void OutlineEffect::SetColor(Color c) {
  color_ = c;
  trace::Line("outline").Obj(gameObject()).Rgba("rgba", c);
}

void OutlineEffect::reflect(Visitor& v) {
  v.field("color", color_);
  v.field("width", width);
}

void ParticleEffect::reflect(Visitor& v) {
  v.field("startColor", startColor);
  v.field("count", count);
  v.field("lifetime", lifetime);
  v.field("speed", speed);
  v.field("size", size);
  v.field("playOnAwake", playOnAwake);
  v.field("gravity", gravity);
  v.field("colors", colors);
}

void ParticleEffect::Play() {
  ++plays_;
  trace::Line("particles").Obj(gameObject());
}

// For a type that is not registered CreateComponentByName returns null, and the scene reader
// reports an unknown component type.
ZV_REGISTER_COMPONENT(Camera);
ZV_REGISTER_COMPONENT(SpriteRenderer);
ZV_REGISTER_COMPONENT(TextMesh);
ZV_REGISTER_COMPONENT(UIRect);
ZV_REGISTER_COMPONENT(UIImage);
ZV_REGISTER_COMPONENT(UIText);
ZV_REGISTER_COMPONENT(Button);
ZV_REGISTER_COMPONENT(EventTrigger);
ZV_REGISTER_COMPONENT(ParticleEffect);
ZV_REGISTER_COMPONENT(OutlineEffect);

}  // namespace zv
