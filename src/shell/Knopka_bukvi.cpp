/*
 * A click passes sceneName through VremyaIgri::Kuda and loads the scene it returns, replacing the
 * loaded ones when the frame ends.
 */
#include "shell/Knopka_bukvi.h"

#include "platform/Scenes.h"
#include "shell/VremyaIgri.h"

namespace zv {

void Knopka_bukvi::reflect(Visitor& v) { v.field("sceneName", sceneName); }

void Knopka_bukvi::OnPointer(const PointerEvent& e) {
  if (e.type != PointerEventType::Click || sceneName.empty()) return;
  SceneManager::LoadScene(VremyaIgri::Kuda(sceneName));
}

}  // namespace zv
