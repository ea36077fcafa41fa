#pragma once
// One letter piece of Compose the word as its controller knows it: the piece, its drag component and
// its resting places in a round of three letters and of four.
#include "games/SostavSlovo/BukvaDragMe.h"
#include "platform/Component.h"

namespace zv {

struct Bukovka {
  Ref<GameObject> bukvaTransform;
  Ref<BukvaDragMe> bukvaDragMe;
  Vec3 triFinPos;
  Vec3 chetireFinPos;
};

}  // namespace zv
