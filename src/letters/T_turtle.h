#pragma once
// The T scene's turtle pouring tea: while the tea is on, a drop falls from the spout every
// `spineTime` seconds, the first at once. Each switch-on starts a drop sequence of its own.
#include "platform/Assets.h"
#include "platform/Audio.h"
#include "platform/Component.h"

namespace zv {

class T_turtle : public Component {
  ZV_COMPONENT(T_turtle)
 public:
  // Set in the scene. The drop template carries a T_kaplya and a 2D collider.
  PrefabRef kaplyaPrefab;
  Ref<GameObject> spawnPos;
  float spineTime = 1;
  ClipRef kapaet;

  bool chayVklyuchen = false;

  void Start() override;
  void reflect(Visitor& v) override;

  void VklyuchitChay();
  void OtklyuchitChay();
  void PlayKaplya();
  void PlayCherepaxa();
  void StopCherepaxa();

 private:
  Task Kapat(int vklyuchenie);

  // Counts the switch-offs: a sequence started before the latest one ends at its next step even
  // when the tea was switched on again meanwhile, so sequences never pile up.
  int otklyucheniya = 0;
  Ref<AudioSource> aus;
};

}  // namespace zv
