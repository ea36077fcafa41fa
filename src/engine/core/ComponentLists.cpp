#include "engine/core/ComponentLists.h"

#include <cstdlib>
#include <vector>

#include "engine/core/Engine.h"
#include "platform/Component.h"

namespace zv {

void ComponentLists::Remove(Component* c) {
  // Its memory may hold another component by the next look: it leaves the lists at once. Taking
  // one out leaves the others in their order, so no walk is due for it.
  auto it = sorted_.find(c);
  if (it == sorted_.end()) return;
  const std::uint64_t in = it->second.in;
  sorted_.erase(it);
  if (dirty_) return;
  for (std::size_t i = 0; i < lists_.size(); ++i)
    if (in & (std::uint64_t{1} << i)) std::erase_if(lists_[i].entries, [c](const Entry& e) { return e.component == c; });
}

const std::vector<ComponentLists::Entry>& ComponentLists::Of(Is is, Engine& engine) {
  std::size_t i = 0;
  while (i < lists_.size() && lists_[i].is != is) ++i;
  if (i == lists_.size()) {
    // A type asked for the first time: its list is made in the next walk, with the others.
    if (lists_.size() == kMaxLists) std::abort();  // far more kinds than any renderer looks for
    lists_.push_back({is, {}});
    dirty_ = true;
  }
  if (dirty_) Rebuild(engine);
  return lists_[i].entries;
}

void ComponentLists::Rebuild(Engine& engine) {
  dirty_ = false;
  for (auto& l : lists_) l.entries.clear();
  const std::uint64_t all = lists_.size() == kMaxLists ? ~std::uint64_t{0} : (std::uint64_t{1} << lists_.size()) - 1;
  std::uint32_t seq = 0;
  engine.ForEachObject([&](GameObject& o) {
    for (auto& up : o.components()) {
      ++seq;
      if (!up->Alive()) continue;
      Sorted& s = sorted_[up.get()];
      if (s.asked != all) {
        for (std::size_t i = 0; i < lists_.size(); ++i) {
          const std::uint64_t bit = std::uint64_t{1} << i;
          if (!(s.asked & bit) && lists_[i].is(up.get())) s.in |= bit;
        }
        s.asked = all;
      }
      for (std::size_t i = 0; s.in >> i; ++i)
        if (s.in & (std::uint64_t{1} << i)) lists_[i].entries.push_back({up.get(), seq});
    }
  });
}

}  // namespace zv
