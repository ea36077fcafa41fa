#pragma once
// What a desktop tells about itself, found without sending anything over the network.
#include <functional>
#include <string>

namespace zv::sysinfo {

// Whether a route table (the text of /proc/net/route, or of /proc/net/ipv6_route when `ipv6`) has
// a default route through an interface other than loopback for which `up` says yes.
bool HasDefaultRoute(const std::string& table, bool ipv6, const std::function<bool(const std::string&)>& up);
// The same for this machine: /proc/net/route and ipv6_route, with /sys/class/net/IFACE/flags.
bool NetworkReachable();

// "Linux 6.1.0-18-amd64 x86_64", from uname.
std::string OSDescription();
// The product name the firmware gives (/sys/class/dmi/id/product_name), or "desktop".
std::string DeviceModel();
// Printable ASCII of a file's first line, trimmed and cut to `max` characters; "" if unreadable.
std::string ReadLine(const std::string& file, std::size_t max = 80);

// Addresses handed to the system's opener: http, https and mailto only, with no spaces, control
// characters or quotes and no leading '-', so that nothing but an address reaches it.
bool SafeToOpen(const std::string& url);

}  // namespace zv::sysinfo
