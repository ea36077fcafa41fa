#pragma once
// Switches the platform's usage statistics off before anything else happens.
namespace zv {

class AnalyticsOFF {
 public:
  // Called once by the start-up code, before the first scene is loaded.
  static void OnBeforeSceneLoadRuntimeMethod();
};

}  // namespace zv
