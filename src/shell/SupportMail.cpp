/*
 * Builds the support mail's address in two steps. SupportMailAddress reads the configured
 * recipient and returns it only if IsSupportMailAddress accepts it. SupportMailURL then joins it
 * with a subject and body, both passed through MyEscapeURL, while the recipient goes in as it is.
 */
#include "shell/SupportMail.h"

#include <cstring>

#include "platform/AppConfig.h"
#include "platform/OS.h"

namespace zv {
namespace {
constexpr std::size_t kLongestAddress = 254;
constexpr std::size_t kLongestLocal = 64;
#define ZV_DASHES "---------------------------------------------------"  // 51

bool IsAsciiAlnum(unsigned char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

std::string ReplaceAll(std::string s, const std::string& from, const std::string& to) {
  // The search resumes behind the inserted text, so a replacement containing `from` is not
  // replaced again. `from` must not be empty, or the loop would not end.
  for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) s.replace(at, from.size(), to);
  return s;
}
}  // namespace

std::string MyEscapeURL(const std::string& text) {
  static const char kHex[] = "0123456789abcdef";
  std::string out;
  // Unsigned, so that bytes from 0x80 up give a table index of 8 to 15 and not a negative one: "П"
  // becomes %d0%9f.
  for (unsigned char c : text) {
    if (c == ' ') {
      out += '+';
    } else if (IsAsciiAlnum(c) || (c != 0 && std::strchr("-._~()*", c))) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  // A plus sign of the text is %2b by now: only the blanks are left as "+".
  return ReplaceAll(out, "+", "%20");
}

bool IsSupportMailAddress(const std::string& a) {
  if (a.empty() || a.size() > kLongestAddress) return false;
  const std::size_t at = a.find('@');
  // The index of the "@" is also the length of the local part.
  if (at == 0 || at == std::string::npos || at > kLongestLocal || a.find('@', at + 1) != std::string::npos) return false;
  for (std::size_t i = 0; i < at; ++i) {
    unsigned char c = static_cast<unsigned char>(a[i]);
    if (!IsAsciiAlnum(c) && c != '.' && c != '-' && c != '_') return false;
  }
  if (a[0] == '.' || a[at - 1] == '.') return false;
  // The domain: labels of letters, digits and inner hyphens, at least two of them.
  std::size_t labels = 0, start = at + 1;
  while (true) {
    std::size_t end = a.find('.', start);
    if (end == std::string::npos) end = a.size();
    // An empty label ends the check here, which covers a leading, doubled or trailing dot in the
    // domain.
    if (end == start || end - start > 63 || a[start] == '-' || a[end - 1] == '-') return false;
    for (std::size_t i = start; i < end; ++i) {
      unsigned char c = static_cast<unsigned char>(a[i]);
      if (!IsAsciiAlnum(c) && c != '-') return false;
    }
    ++labels;
    if (end == a.size()) break;
    start = end + 1;
  }
  // "ab.cd" counts two labels and passes, "ab" only one.
  return labels >= 2;
}

std::string SupportMailAddress(bool report) {
  std::string a = AppConfig::Get("supportMail");
  if (IsSupportMailAddress(a)) return a;
  if (report)
    Debug::Log("config.json: settings.supportMail: " + std::string(a.empty() ? "missing" : "not one plain mail address") +
               "; the support mail is not opened");
  return "";
}

std::string SupportMailURL(const std::string& address, const std::string& language) {
  // Every language but "Russian" gets the English texts.
  const bool ru = language == "Russian";
  const std::string subject = std::string(ru ? "Поддержка: Zoravik " : "Support for: Zoravik ") + OS::AppVersion();
  std::string body = "\n" ZV_DASHES "\n";
  body += ru ? "- Техническая информация для поддержки:\n" : "- TECHNICAL INFORMATION FOR SUPPORT:\n";
  body += "- BUNDLE: " + OS::PackageId() + "\n";
  body += "- OS: " + OS::OSDescription() + ", " + OS::DeviceModel() + "\n";
  body += "- ENGINE: " + OS::EngineVersion() + "\n";
  body += ZV_DASHES "\n";
  // The address is not escaped, so it must have passed IsSupportMailAddress; that check lets no
  // "?" or "&" through.
  return "mailto:" + address + "?subject=" + MyEscapeURL(subject) + "&body=" + MyEscapeURL(body);
}

}  // namespace zv
