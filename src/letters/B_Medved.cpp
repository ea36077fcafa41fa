/*
 * Passes the bear's cues on to other components: every road piece starts or stops together, and
 * both butterfly sounds go through one audio source. References that no longer resolve are
 * skipped, so a lost road piece doesn't hold up the rest.
 */
#include "letters/B_Medved.h"

#include "letters/Cue.h"

namespace zv {

void B_Medved::reflect(Visitor& v) {
  v.field("massivDorog", massivDorog);
  v.field("babochkaAus", babochkaAus);
  v.field("vjux", vjux);
  v.op("StartMove", this, &B_Medved::StartMove);
  v.op("StopMove", this, &B_Medved::StopMove);
  v.op("PlayBabochka", this, &B_Medved::PlayBabochka);
  v.op("PlayVjux", this, &B_Medved::PlayVjux);
}

void B_Medved::Awake() { anim = gameObject().GetComponent<Animator>(); }

void B_Medved::StartMove() {
  for (auto& d : massivDorog)
    if (RepeatingBackground* r = d.get()) r->StartMoving();
}

void B_Medved::StopMove() {
  // The walk ends in the same call as the road, so the two stop together.
  if (Animator* a = anim.get()) a->SetTrigger("off");
  for (auto& d : massivDorog)
    if (RepeatingBackground* r = d.get()) r->StopMoving();
}

void B_Medved::PlayBabochka() {
  if (AudioSource* a = babochkaAus.get()) a->Play();
}

void B_Medved::PlayVjux() {
  PlayCue(babochkaAus.get(), vjux);
}

}  // namespace zv
