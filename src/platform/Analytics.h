#pragma once
// The usage-statistics service and its switches. It is the engine's own and sends nothing anywhere:
// the switches exist so that start-up code can turn every kind of collection off, and code can ask
// whether it is on. They are process-wide and can be set before the engine starts.
namespace zv::Analytics {

// Whether the service starts with the app.
void SetInitializeOnStartup(bool on);
bool InitializeOnStartup();
// Whether usage statistics are collected.
void SetEnabled(bool on);
bool Enabled();
// Whether performance reports (crashes, frame times) are collected.
void SetPerformanceReporting(bool on);
bool PerformanceReporting();
// Whether statistics about the device are collected.
void SetDeviceStats(bool on);
bool DeviceStats();

}  // namespace zv::Analytics
