#include "letters/N_controller.h"

#include "platform/Animator.h"
#include "platform/Audio.h"
#include "platform/OS.h"
#include "platform/Physics.h"
#include "shell/MySceneManagement.h"
#include "shell/OcenitController.h"
#include "shell/StoredFlags.h"

namespace zv {
namespace {
constexpr Vec2 kVzlet{10, 5};  // the push that sends the bird off
}  // namespace

void N_controller::reflect(Visitor& v) {
  v.field("mySceneManagement", mySceneManagement);
  v.field("ocenitController", ocenitController);
  v.field("ptichkaRB", ptichkaRB);
  v.op("NajaliPtichku", this, &N_controller::NajaliPtichku);
  v.op("VklyuchitPtichku", this, &N_controller::VklyuchitPtichku);
  v.op("NextButtonClick", this, &N_controller::NextButtonClick);
}

// The bird answers one press per visit: later ones neither sing again nor restart its flight.
void N_controller::NajaliPtichku() {
  if (ujeNajali) return;
  ujeNajali = true;
  if (auto* anim = gameObject().GetComponent<Animator>()) anim->SetEnabled(true);
  if (auto* aus = gameObject().GetComponent<AudioSource>()) aus->Play();
}

void N_controller::VklyuchitPtichku() {
  Rigidbody2D* rb = ptichkaRB.get();
  if (!rb) return;
  rb->SetBodyType(BodyType::Dynamic);
  rb->AddForce(kVzlet, ForceMode::Force);
}

// The rate window is offered once per installation, and only when the store page could be reached;
// a child who already passed it, or a user who rated, goes straight on.
void N_controller::NextButtonClick() {
  if (GetBool("UjeBilSolovey", false) || !OS::NetworkReachable() || GetBool("UjeOcenili", false)) {
    if (MySceneManagement* m = mySceneManagement.get()) m->LoadSceneAsync("O");
    return;
  }
  if (OcenitController* o = ocenitController.get()) o->PokazatOcenit();
  SetBool("UjeBilSolovey", true);
}

}  // namespace zv
