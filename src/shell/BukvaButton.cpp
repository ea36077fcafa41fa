#include "shell/BukvaButton.h"

#include "platform/Scenes.h"
#include "shell/HeldSceneLoad.h"

namespace zv {
namespace {
constexpr float kMinimum = 0.2f;  // seconds from the press to the letter scene, at least
}  // namespace

void BukvaButton::reflect(Visitor& v) {
  v.field("sceneName", sceneName);
  v.field("fadePanel", fadePanel);
  v.op("NajaliNaKnopku", this, &BukvaButton::NajaliNaKnopku);
}

void BukvaButton::Start() {
  // The button on the same object needs no binding in the scene.
  if (Button* b = gameObject().GetComponent<Button>()) {
    b->AddListener([self = Ref<BukvaButton>(this)] {
      if (self) self->NajaliNaKnopku();
    });
  }
}

void BukvaButton::NajaliNaKnopku() {
  if (UIImage* panel = fadePanel.get()) panel->raycastTarget = true;
  StartCoroutine(LoadMyAsyncScene(sceneName));
}

Task BukvaButton::LoadMyAsyncScene(std::string sceneName) {
  // A letter whose scene cannot be shown gives the touches back, or the menu would stay locked.
  return HeldSceneLoad(std::move(sceneName), [] { return kMinimum; }, [this] {
    if (UIImage* panel = fadePanel.get()) panel->raycastTarget = false;
  });
}

}  // namespace zv
