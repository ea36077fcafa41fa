#pragma once
// The background music: one instance for the whole life of the app, made by the first "_Main" and
// kept across every scene load. It never starts or stops its two looping tracks (both play from the
// start at volume 0); it only fades them to the level of each scene, and not at all while the user
// has switched music off (the stored flag "MusicOn").
#include <string>

#include "platform/Audio.h"
#include "platform/Component.h"

namespace zv {

class FonMusic : public Component {
  ZV_COMPONENT(FonMusic)
 public:
  static Ref<FonMusic> instance;

  bool MusicOn = true;  // whether the user wants music: the stored flag, read at creation
  Ref<AudioSource> standartAus;
  Ref<AudioSource> winterAus;
  bool winterOn = false;  // the main menu plays the winter track in place of the standard one

  void Awake() override;
  void OnDestroy() override;
  void reflect(Visitor& v) override;

  // Fades for the scene just loaded, by its number in the scene list.
  void onLevelWasLoaded(const std::string& scene, int index);
  void VklyuchitMusic();
  void OtklyuchitMusic();
  void PauseFonMusic();
  void UnPauseFonMusic();

 private:
  int sceneLoaded_ = 0;  // the subscription, 0 when none
};

}  // namespace zv
