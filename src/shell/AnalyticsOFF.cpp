/*
 * Turns off four separate settings of the platform's analytics, keeping no state of its own.
 */
#include "shell/AnalyticsOFF.h"

#include "platform/Analytics.h"

namespace zv {

void AnalyticsOFF::OnBeforeSceneLoadRuntimeMethod() {
  Analytics::SetInitializeOnStartup(false);
  Analytics::SetEnabled(false);
  Analytics::SetPerformanceReporting(false);
  Analytics::SetDeviceStats(false);
}

}  // namespace zv
