/*
 * Runs the falling drops as a coroutine beside the turtle's sounds. VklyuchitChay starts a Kapat,
 * and OtklyuchitChay only changes the state that Kapat tests, so the sequence ends itself.
 */
#include "letters/T_turtle.h"

#include "letters/Cue.h"

namespace zv {

void T_turtle::reflect(Visitor& v) {
  v.field("kaplyaPrefab", kaplyaPrefab);
  v.field("spawnPos", spawnPos);
  v.field("spineTime", spineTime);
  v.field("kapaet", kapaet);
  v.op("VklyuchitChay", this, &T_turtle::VklyuchitChay);
  v.op("OtklyuchitChay", this, &T_turtle::OtklyuchitChay);
  v.op("PlayKaplya", this, &T_turtle::PlayKaplya);
  v.op("PlayCherepaxa", this, &T_turtle::PlayCherepaxa);
  v.op("StopCherepaxa", this, &T_turtle::StopCherepaxa);
}

void T_turtle::Start() { aus = gameObject().GetComponent<AudioSource>(); }

void T_turtle::VklyuchitChay() {
  chayVklyuchen = true;
  // The count at the start marks the sequence. On, off and on again within one wait: the first
  // holds 0, the count is now 1, so it ends while the second, holding 1, goes on.
  StartCoroutine(Kapat(otklyucheniya));
}

void T_turtle::OtklyuchitChay() {
  chayVklyuchen = false;
  ++otklyucheniya;
}

// One drop now, then one every spineTime while the tea stays on.
Task T_turtle::Kapat(int vklyuchenie) {
  while (chayVklyuchen && vklyuchenie == otklyucheniya) {
    // Without a spawnPos no drop is made, but the timing goes on.
    if (GameObject* s = spawnPos.get()) Instantiate(kaplyaPrefab, s->WorldPosition());
    co_await Wait(spineTime);
  }
}

void T_turtle::PlayKaplya() {
  PlayCue(*this, kapaet);
}

void T_turtle::PlayCherepaxa() {
  if (AudioSource* a = aus.get()) a->Play();
}

void T_turtle::StopCherepaxa() {
  if (AudioSource* a = aus.get()) a->Stop();
}

}  // namespace zv
