/*
 * Perevesti runs once in Awake and then from the language callback, which captures this, so
 * OnDestroy has to unsubscribe it.
 */
#include "shell/PerevodText.h"

#include "platform/Localization.h"
#include "platform/Rendering.h"

namespace zv {

void PerevodText::reflect(Visitor& v) { v.field("phrase", phrase); }

void PerevodText::Awake() {
  // Without a phrase the text is code's to set.
  if (phrase.empty()) return;
  Perevesti();
  langSub_ = Localization::OnLanguageChanged([this] { Perevesti(); });
}

void PerevodText::OnDestroy() {
  // Zero stands for no subscription, as with an empty phrase.
  if (langSub_) Localization::Unsubscribe(langSub_);
  langSub_ = 0;
}

void PerevodText::Perevesti() {
  if (TextMesh* t = gameObject().GetComponent<TextMesh>()) t->SetText(Localization::Text(phrase));
}

}  // namespace zv
