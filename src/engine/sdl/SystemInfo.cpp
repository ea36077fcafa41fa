/*
 * Reads the machine's network state and identity from local kernel files and uname. Reachability
 * goes through the IPv4 route table and, if that gives nothing, the IPv6 one; the parser asks a
 * callback whether a route's interface is up, so it touches no files itself. Single-line files go
 * through ReadLine, whose empty result on failure becomes a down interface or a fallback name.
 */
#include "engine/sdl/SystemInfo.h"

#include <sys/utsname.h>

#include <cctype>
#include <fstream>
#include <sstream>
#include <vector>

#include "engine/core/Addresses.h"
#include "engine/core/Text.h"

namespace zv::sysinfo {
namespace {

std::vector<std::string> Fields(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> f;
  for (std::string w; in >> w;) f.push_back(w);
  return f;
}

// Takes a hex address of either width, 8 digits for IPv4 or 32 for IPv6; an empty field does not
// match.
bool AllZeros(const std::string& s) { return !s.empty() && s.find_first_not_of('0') == std::string::npos; }

// An interface name as the kernel allows it, so that it can go into a /sys path.
bool PlainName(const std::string& n) {
  if (n.empty() || n.size() > 15 || n == "." || n == "..") return false;
  for (char c : n)
    if (c == '/' || std::isspace(static_cast<unsigned char>(c)) || !std::isprint(static_cast<unsigned char>(c)))
      return false;
  return true;
}

constexpr unsigned long kRouteUp = 0x1;  // RTF_UP
constexpr unsigned long kIfUp = 0x1;     // IFF_UP

std::string ReadAll(const std::string& file) {
  std::ifstream in(file);
  if (!in) return {};
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

}  // namespace

bool HasDefaultRoute(const std::string& table, bool ipv6, const std::function<bool(const std::string&)>& up) {
  std::istringstream in(table);
  std::string line;
  bool first = true;
  while (std::getline(in, line)) {
    auto f = Fields(line);
    if (!ipv6 && first) {  // the IPv4 table has a header line
      first = false;
      // Only a first line starting with Iface is dropped; a table without the header keeps its
      // first route.
      if (!f.empty() && f[0] == "Iface") continue;
    }
    std::string iface;
    unsigned long flags = 0;
    if (ipv6) {
      // dest, dest prefix, source, source prefix, next hop, metric, refcount, use, flags, iface
      if (f.size() < 10 || !AllZeros(f[0]) || f[1] != "00") continue;
      flags = std::strtoul(f[8].c_str(), nullptr, 16);
      iface = f[9];
    } else {
      // Iface, Destination, Gateway, Flags, RefCnt, Use, Metric, Mask, ...
      if (f.size() < 8 || !AllZeros(f[1]) || !AllZeros(f[7])) continue;
      flags = std::strtoul(f[3].c_str(), nullptr, 16);
      iface = f[0];
    }
    // The name is checked before `up` sees it, because the callback in NetworkReachable builds a
    // path from it.
    if (!(flags & kRouteUp) || iface == "lo" || !PlainName(iface)) continue;
    if (up(iface)) return true;
  }
  return false;
}

bool NetworkReachable() {
  auto up = [](const std::string& iface) {
    std::string flags = ReadLine("/sys/class/net/" + iface + "/flags");
    if (flags.empty()) return false;
    // Base 16 accepts the 0x prefix: "0x1003" has its lowest bit set, so that interface counts as
    // up.
    return (std::strtoul(flags.c_str(), nullptr, 16) & kIfUp) != 0;
  };
  return HasDefaultRoute(ReadAll("/proc/net/route"), false, up) ||
         HasDefaultRoute(ReadAll("/proc/net/ipv6_route"), true, up);
}

std::string OSDescription() {
  utsname u{};
  if (uname(&u) != 0) return "Linux";
  return std::string(u.sysname) + " " + u.release + " " + u.machine;
}

std::string ReadLine(const std::string& file, std::size_t max) {
  std::ifstream in(file);
  std::string line;
  if (!in || !std::getline(in, line)) return {};
  std::string out;
  // Tabs and the bytes of non-ASCII characters are dropped, not replaced.
  for (char c : line)
    if (c >= 0x20 && c < 0x7f) out += c;
  while (!out.empty() && out.back() == ' ') out.pop_back();
  std::size_t start = out.find_first_not_of(' ');
  out = start == std::string::npos ? "" : out.substr(start);
  // Cut last, so that dropped bytes and leading spaces do not count towards `max`.
  if (out.size() > max) out.resize(max);
  return out;
}

std::string DeviceModel() {
  std::string m = ReadLine("/sys/class/dmi/id/product_name", 64);
  return m.empty() ? "desktop" : m;
}

bool SafeToOpen(const std::string& url) { return OpenableAddress(url); }

}  // namespace zv::sysinfo
