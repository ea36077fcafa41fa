// The switches of the usage-statistics service. Nothing is collected or sent whatever they say; they
// are atomic, so that any thread may read them (a dialog's answer runs off the main one).
#include "platform/Analytics.h"

#include <atomic>

namespace zv::Analytics {
namespace {
// A service that nobody has configured is on, as platform services are by default.
std::atomic<bool> g_initializeOnStartup{true};
std::atomic<bool> g_enabled{true};
std::atomic<bool> g_performanceReporting{true};
std::atomic<bool> g_deviceStats{true};
}  // namespace

void SetInitializeOnStartup(bool on) { g_initializeOnStartup = on; }
bool InitializeOnStartup() { return g_initializeOnStartup; }
void SetEnabled(bool on) { g_enabled = on; }
bool Enabled() { return g_enabled; }
void SetPerformanceReporting(bool on) { g_performanceReporting = on; }
bool PerformanceReporting() { return g_performanceReporting; }
void SetDeviceStats(bool on) { g_deviceStats = on; }
bool DeviceStats() { return g_deviceStats; }

}  // namespace zv::Analytics
