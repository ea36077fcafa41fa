#pragma once
// The N scene: a nightingale that sings and starts its animation on its first press only, takes
// off as a body that physics moves, and the next button that shows the rate window once on the way
// to "O".
#include "platform/Component.h"

namespace zv {

class MySceneManagement;
class OcenitController;
class Rigidbody2D;

class N_controller : public Component {
  ZV_COMPONENT(N_controller)
 public:
  // Set in the scene.
  Ref<MySceneManagement> mySceneManagement;
  Ref<OcenitController> ocenitController;
  Ref<Rigidbody2D> ptichkaRB;  // the bird's body: not dynamic until VklyuchitPtichku

  void reflect(Visitor& v) override;

  void NajaliPtichku();
  void VklyuchitPtichku();
  void NextButtonClick();

 private:
  bool ujeNajali = false;
};

}  // namespace zv
