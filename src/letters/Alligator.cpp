#include "letters/Alligator.h"

namespace zv {
namespace {
// An apple already eaten stays as it is.
void Hide(const Ref<GameObject>& apple) {
  if (GameObject* o = apple.get(); o && o->activeSelf()) o->SetActive(false);
}
}  // namespace

void Alligator::reflect(Visitor& v) {
  v.field("yabloko1", yabloko1);
  v.field("yabloko2", yabloko2);
  v.op("OtklyucitYabloko1", this, &Alligator::OtklyucitYabloko1);
  v.op("OtklyucitYabloko2", this, &Alligator::OtklyucitYabloko2);
}

void Alligator::OtklyucitYabloko1() { Hide(yabloko1); }

void Alligator::OtklyucitYabloko2() { Hide(yabloko2); }

}  // namespace zv
