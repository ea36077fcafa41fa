// What the desktop tells about itself, and what it lets through to the system's opener.
#include "engine/sdl/SystemInfo.h"

#include <gtest/gtest.h>
#include <sys/utsname.h>

#include "support/EngineFixture.h"

namespace {
using zv::sysinfo::HasDefaultRoute;

constexpr const char* kHeader = "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";

// Each case: a route table, whether it is IPv6, and whether it counts as a way out.
TEST(SystemInfoTest, DefaultRouteThroughAnInterfaceThatIsUp) {
  auto up = [](const std::string& iface) { return iface == "eth0" || iface == "wlan0" || iface == "lo"; };
  struct Case {
    const char* name;
    std::string table;
    bool ipv6;
    bool reachable;
  } cases[] = {
      {"default via eth0", std::string(kHeader) + "eth0\t00000000\t010200C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n", false, true},
      {"only a local subnet", std::string(kHeader) + "eth0\t000200C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n", false, false},
      {"default route not up", std::string(kHeader) + "eth0\t00000000\t010200C0\t0002\t0\t0\t0\t00000000\t0\t0\t0\n", false, false},
      {"default via an interface that is down", std::string(kHeader) + "eth1\t00000000\t010200C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n", false, false},
      {"default via loopback", std::string(kHeader) + "lo\t00000000\t00000000\t0001\t0\t0\t0\t00000000\t0\t0\t0\n", false, false},
      {"a name that is a path", std::string(kHeader) + "../eth0\t00000000\t010200C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n", false, false},
      {"empty", "", false, false},
      {"ipv6 default via wlan0",
       "00000000000000000000000000000000 00 00000000000000000000000000000000 00 fd000000000000000000000000000001 00000400 00000002 00000000 00000003     wlan0\n",
       true, true},
      {"ipv6 unreachable default on loopback",
       "00000000000000000000000000000000 00 00000000000000000000000000000000 00 00000000000000000000000000000000 ffffffff 00000001 00000000 00200200       lo\n",
       true, false},
      {"ipv6 link-local only",
       "fe800000000000000000000000000000 40 00000000000000000000000000000000 00 00000000000000000000000000000000 00000100 00000002 00000000 00000001     eth0\n",
       true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(HasDefaultRoute(c.table, c.ipv6, up), c.reachable);
  }
}

// Only web and mail addresses, written plainly, reach the opener.
TEST(SystemInfoTest, OnlyPlainWebAndMailAddressesAreOpened) {
  struct Case {
    const char* url;
    bool ok;
  } cases[] = {
      {"https://example.org/app?id=1", true},
      {"HTTP://example.org", true},
      {"mailto:help@example.org?subject=Zoravik%201.0&body=Hello%0A", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"--help", false},
      {"https://example.org/a b", false},
      {"https://example.org/\"x\"", false},
      {"https://example.org/\n", false},
      {"", false},
      {"market://details?id=x", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(zv::sysinfo::SafeToOpen(c.url), c.ok);
  }
}

// A file's first line comes back trimmed, printable and cut to length; a missing file gives "".
TEST(SystemInfoTest, ReadLineCleansWhatItReads) {
  zvtest::TempDir tmp;
  zvtest::WriteFile(tmp.File("name"), "  ThinkPad\x01 X1\tCarbon  \nsecond line\n");
  EXPECT_EQ(zv::sysinfo::ReadLine(tmp.File("name")), "ThinkPad X1Carbon");
  EXPECT_EQ(zv::sysinfo::ReadLine(tmp.File("name"), 5), "Think");
  EXPECT_EQ(zv::sysinfo::ReadLine(tmp.File("missing")), "");
}

// The OS description is the kernel's own name, release and machine; the model is never empty.
TEST(SystemInfoTest, DescriptionsComeFromTheSystem) {
  utsname u{};
  ASSERT_EQ(uname(&u), 0);
  EXPECT_EQ(zv::sysinfo::OSDescription(), std::string(u.sysname) + " " + u.release + " " + u.machine);
  EXPECT_FALSE(zv::sysinfo::DeviceModel().empty());
}

}  // namespace
