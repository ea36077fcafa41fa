#include "engine/core/ComponentLists.h"

#include <vector>

#include "engine/core/Engine.h"
#include "platform/Component.h"
#include "platform/Rendering.h"

namespace zv {

ComponentKind ComponentLists::KindOf(const Component* c) {
  // Once per component, when the lists first see it; a subclass counts as its base, as the renderer draws it.
  if (dynamic_cast<const Camera*>(c)) return ComponentKind::Camera;
  if (dynamic_cast<const SpriteRenderer*>(c)) return ComponentKind::SpriteRenderer;
  if (dynamic_cast<const TextMesh*>(c)) return ComponentKind::TextMesh;
  if (dynamic_cast<const UIRect*>(c)) return ComponentKind::UIRect;
  if (dynamic_cast<const UIImage*>(c)) return ComponentKind::UIImage;
  if (dynamic_cast<const UIText*>(c)) return ComponentKind::UIText;
  if (dynamic_cast<const ParticleEffect*>(c)) return ComponentKind::ParticleEffect;
  if (dynamic_cast<const OutlineEffect*>(c)) return ComponentKind::OutlineEffect;
  return ComponentKind::None;
}

void ComponentLists::Remove(Component* c) {
  // Its memory may hold another component by the next look: it leaves the lists at once. Taking
  // one out leaves the others in their order, so no walk is due for it.
  auto it = kinds_.find(c);
  if (it == kinds_.end()) return;
  ComponentKind k = it->second;
  kinds_.erase(it);
  if (dirty_ || k == ComponentKind::None) return;
  auto& list = lists_[static_cast<std::size_t>(k)];
  std::erase_if(list, [c](const Entry& e) { return e.component == c; });
}

const std::vector<ComponentLists::Entry>& ComponentLists::Of(ComponentKind k, Engine& engine) {
  if (dirty_) Rebuild(engine);
  return lists_[static_cast<std::size_t>(k)];
}

void ComponentLists::Rebuild(Engine& engine) {
  dirty_ = false;
  for (auto& l : lists_) l.clear();
  std::uint32_t seq = 0;
  engine.ForEachObject([&](GameObject& o) {
    for (auto& up : o.components()) {
      ++seq;
      if (!up->Alive()) continue;
      auto [it, fresh] = kinds_.try_emplace(up.get(), ComponentKind::None);
      if (fresh) it->second = KindOf(up.get());
      if (it->second != ComponentKind::None) lists_[static_cast<std::size_t>(it->second)].push_back({up.get(), seq});
    }
  });
}

}  // namespace zv
