#pragma once
// The current language and phrases by name, each a text or a clip in that language.
#include <functional>
#include <string>

#include "platform/Assets.h"

namespace zv::Localization {
// "English" or "Russian".
std::string Language();
// Traced as `lang`; texts that show phrases re-translate.
void SetLanguage(const std::string& language);
// The phrase's text in the current language; empty when the table lacks it.
std::string Text(const std::string& phrase);
// The phrase's text in the given language, whatever the current one; empty when the table lacks it.
std::string TextIn(const std::string& phrase, const std::string& language);
// The phrase's clip in the current language; null when absent.
ClipRef Clip(const std::string& phrase);
bool HasPhrase(const std::string& phrase);
int OnLanguageChanged(std::function<void()> fn);
void Unsubscribe(int id);
}  // namespace zv::Localization
