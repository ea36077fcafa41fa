#pragma once
// Shows a phrase in the current language on the text mesh of its object, and shows it again in
// the new language as soon as the language changes.
#include <string>

#include "platform/Component.h"

namespace zv {

class PerevodText : public Component {
  ZV_COMPONENT(PerevodText)
 public:
  std::string phrase;  // set in the scene

  void Awake() override;
  void OnDestroy() override;
  void reflect(Visitor& v) override;

 private:
  void Perevesti();
  int langSub_ = 0;
};

}  // namespace zv
