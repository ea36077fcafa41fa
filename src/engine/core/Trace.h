#pragma once
// The event trace: JSON Lines with `t` and `ev` first, then fields in the order they were added.
// Same build, seed and script give the same bytes: numbers are printed in their shortest exact form.
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <string>

#include "platform/Math.h"

namespace zv {
class GameObject;
}

namespace zv::trace {

// Where lines go; null switches tracing off (the default).
void SetSink(std::function<void(const std::string& line)> sink);
bool Enabled();
// When set, `objects` lines are written when a scene becomes active.
void SetTraceObjects(bool on);
bool TraceObjects();

class Line {
 public:
  explicit Line(const char* ev);  // takes t from the game clock
  Line(const Line&) = delete;
  ~Line();                        // writes the line
  Line& Str(const char* key, const std::string& v);
  Line& Num(const char* key, double v);
  Line& Int(const char* key, long long v);
  Line& Bool(const char* key, bool v);
  Line& Null(const char* key);
  Line& Vec(const char* key, Vec3 v);
  Line& Rgba(const char* key, Color c);
  // Raw JSON text as the value.
  Line& Raw(const char* key, const std::string& json);
  // `obj` (its path) and `id`.
  Line& Obj(const GameObject& o, const char* key = "obj");

 private:
  void Key(const char* key);
  void Append(std::initializer_list<double> numbers);
  std::string buf_;
  bool on_;
};

std::string Quote(const std::string& s);
std::string Number(double v);

}  // namespace zv::trace
