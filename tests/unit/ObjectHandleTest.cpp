// Handles by slot and generation: a live one gives its object, a stale one gives null.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <vector>

#include "engine/core/Internals.h"
#include "platform/Component.h"
#include "support/EngineFixture.h"

namespace {
using namespace zv;

class ObjectHandleTest : public zvtest::EngineFixture {};

enum class End { Deleted, DestroyedInScene };

struct HandleCase {
  const char* name;
  End end;
};

void PrintTo(const HandleCase& c, std::ostream* os) { *os << c.name; }

class ObjectHandleCases : public ObjectHandleTest, public ::testing::WithParamInterface<HandleCase> {};

// Once its object is gone a handle stays null, also after the freed slot went to a new object,
// whose own handle gives it; ids are never reused.
TEST_P(ObjectHandleCases, StaleAfterDeathAndAfterItsSlotIsReused) {
  std::unique_ptr<GameObject> owned;
  GameObject* a = nullptr;
  if (GetParam().end == End::Deleted) {
    owned = std::make_unique<GameObject>("A");
    a = owned.get();
  } else {
    a = CreateObject("A");
  }
  Ref<GameObject> ra(a);
  EXPECT_EQ(ra.get(), a);
  EXPECT_EQ(&*ra, a);
  const std::uint32_t slot = EngineAccess::Slot(*a);
  const InstanceId idA = a->GetInstanceId();

  if (GetParam().end == End::Deleted) {
    owned.reset();
  } else {
    Destroy(a);
    EXPECT_FALSE(ra);  // null at once, while the memory waits for the end of the frame
    EXPECT_FALSE(Ref<GameObject>(a));  // and so is a handle made from the dead object
    Frames(1);
  }
  EXPECT_EQ(ra.get(), nullptr);
  EXPECT_FALSE(IsAlive(idA));

  GameObject* b = CreateObject("B");
  ASSERT_EQ(EngineAccess::Slot(*b), slot) << "the freed slot is taken again";
  Ref<GameObject> rb(b);
  EXPECT_EQ(ra.get(), nullptr);
  EXPECT_FALSE(ra);
  EXPECT_EQ(rb.get(), b);
  EXPECT_NE(rb.id(), idA);
  EXPECT_EQ(ra.id(), idA);
  EXPECT_FALSE(ra == rb);
  EXPECT_TRUE(rb == Ref<GameObject>(b));
}

INSTANTIATE_TEST_SUITE_P(Table, ObjectHandleCases,
                         ::testing::Values(HandleCase{"deleted", End::Deleted},
                                           HandleCase{"destroyed_in_a_scene", End::DestroyedInScene}),
                         [](const auto& info) { return std::string(info.param.name); });

// A handle to a component goes null with its object, while its sibling objects' handles stay.
TEST_F(ObjectHandleTest, ComponentHandleDiesWithItsObject) {
  LoadSceneText(R"({"format":1,"objects":[{"name":"A","components":[{"type":"Camera"}]},
                                          {"name":"B","components":[{"type":"Camera"}]}]})");
  Ref<Camera> a(FindObject("A")->GetComponent<Camera>());
  Ref<Camera> b(FindObject("B")->GetComponent<Camera>());
  ASSERT_TRUE(a && b);
  Destroy(FindObject("A"));
  EXPECT_FALSE(a);
  ASSERT_TRUE(b);
  EXPECT_EQ(b->gameObject().name(), "B");
  Frames(1);
  EXPECT_FALSE(a);
  EXPECT_TRUE(b);
}

}  // namespace
