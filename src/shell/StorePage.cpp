#include "shell/StorePage.h"

#include "platform/AppConfig.h"
#include "platform/OS.h"

namespace zv {
namespace {
constexpr std::size_t kLongest = 2048;
}  // namespace

bool IsStorePageAddress(const std::string& a) {
  if (a.size() > kLongest) return false;
  // https only: that is what the operating system is handed on every platform (OS::OpenURL).
  std::size_t scheme = a.rfind("https://", 0) == 0 ? 8 : 0;
  if (scheme == 0 || a.size() == scheme) return false;
  for (unsigned char c : a)
    if (c <= 0x20 || c >= 0x7f) return false;
  return true;
}

std::string StorePageAddress() {
  std::string a = AppConfig::Get("storePage");
  if (IsStorePageAddress(a)) return a;
  Debug::Log("config.json: settings.storePage: " + std::string(a.empty() ? "missing" : "not an https:// address") +
             "; the store page is not opened");
  return "";
}

}  // namespace zv
