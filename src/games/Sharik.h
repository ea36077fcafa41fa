#pragma once
// The reward balloon: rises at a steady speed, swerves towards the middle now and then, keeps its
// centre within the view's width and bursts into a puff of its own colour when touched.
#include <limits>
#include <vector>

#include "platform/Component.h"
#include "platform/Physics.h"

namespace zv {

class Sharik : public Component {
  ZV_COMPONENT(Sharik)
 public:
  struct Granicy {
    float xMin = -std::numeric_limits<float>::infinity();
    float xMax = std::numeric_limits<float>::infinity();
  };

  // Set on the template.
  std::vector<Color> massivCvetov;
  Ref<GameObject> explosion;   // switched-off child with a particle effect
  float dodge = 3;             // the largest sideways speed of a swerve, units/s
  float smoothing = 5;         // the most the sideways speed changes per second, units/s^2
  Range startWait{0.2f, 1};
  Range maneuverTime{0.5f, 1.2f};
  Range maneuverWait{0.5f, 1.5f};

  void Awake() override;
  void Start() override;
  void FixedUpdate() override;
  void reflect(Visitor& v) override;

  // The touch: the puff stays behind for 0.2 s, the balloon goes at once.
  void NajaliSharik();

  // Read-only views for tests.
  float MoveSpeed() const { return moveSpeed; }
  float CurrentSpeed() const { return currentSpeed; }
  float TargetManeuver() const { return targetManeuver; }
  const Granicy& Boundary() const { return boundary; }

 private:
  Task Evade();

  float moveSpeed = 10;
  Granicy boundary;
  float currentSpeed = 0;
  float targetManeuver = 0;
  Ref<Rigidbody2D> rb;
};

}  // namespace zv
