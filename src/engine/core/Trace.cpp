#include "engine/core/Trace.h"

#include <cmath>
#include <mutex>

#include "engine/core/FloatText.h"
#include "platform/Component.h"
#include "platform/Time.h"

namespace zv::trace {
namespace {
std::function<void(const std::string&)> g_sink;
// Dialog answers run off the main thread and may write lines too.
std::mutex g_mutex;
bool g_objects = false;
}  // namespace

void SetSink(std::function<void(const std::string&)> sink) { g_sink = std::move(sink); }
bool Enabled() { return static_cast<bool>(g_sink); }
void SetTraceObjects(bool on) { g_objects = on; }
bool TraceObjects() { return g_objects && Enabled(); }

std::string Number(double v) {
  if (!std::isfinite(v)) return "null";
  // Values from the game are single precision: print them as such, so 0.9f reads 0.9.
  std::string s = ShortestFloat(static_cast<float>(v));
  if (s == "-0") s = "0";
  return s;
}

std::string Quote(const std::string& s) {
  std::string o = "\"";
  for (unsigned char c : s) {
    switch (c) {
      case '"': o += "\\\""; break;
      case '\\': o += "\\\\"; break;
      case '\n': o += "\\n"; break;
      case '\r': o += "\\r"; break;
      case '\t': o += "\\t"; break;
      default:
        if (c < 0x20) {
          char u[8];
          std::snprintf(u, sizeof u, "\\u%04x", c);
          o += u;
        } else {
          o += static_cast<char>(c);
        }
    }
  }
  return o + "\"";
}

Line::Line(const char* ev) : on_(Enabled()) {
  if (!on_) return;
  // The clock to the millisecond: enough to tell frames apart up to 1000 fps.
  char t[32];
  std::snprintf(t, sizeof t, "%.3f", Time::time());
  buf_ = std::string("{\"t\":") + t + ",\"ev\":" + Quote(ev);
}

Line::~Line() {
  if (!on_) return;
  buf_ += "}";
  std::lock_guard<std::mutex> lock(g_mutex);
  if (g_sink) g_sink(buf_);
}

// A JSON array of numbers, appended a piece at a time rather than built of temporary strings.
void Line::Append(std::initializer_list<double> numbers) {
  buf_ += '[';
  const char* sep = "";
  for (double n : numbers) {
    buf_ += sep;
    buf_ += Number(n);
    sep = ",";
  }
  buf_ += ']';
}

void Line::Key(const char* key) {
  buf_ += ",\"";
  buf_ += key;
  buf_ += "\":";
}
Line& Line::Str(const char* key, const std::string& v) {
  if (on_) { Key(key); buf_ += Quote(v); }
  return *this;
}
Line& Line::Num(const char* key, double v) {
  if (on_) { Key(key); buf_ += Number(v); }
  return *this;
}
Line& Line::Int(const char* key, long long v) {
  if (on_) { Key(key); buf_ += std::to_string(v); }
  return *this;
}
Line& Line::Bool(const char* key, bool v) {
  if (on_) { Key(key); buf_ += v ? "true" : "false"; }
  return *this;
}
Line& Line::Null(const char* key) {
  if (on_) { Key(key); buf_ += "null"; }
  return *this;
}
Line& Line::Vec(const char* key, Vec3 v) {
  if (on_) {
    Key(key);
    Append({v.x, v.y, v.z});
  }
  return *this;
}
Line& Line::Rgba(const char* key, Color c) {
  if (on_) {
    Key(key);
    Append({c.r, c.g, c.b, c.a});
  }
  return *this;
}
Line& Line::Raw(const char* key, const std::string& json) {
  if (on_) { Key(key); buf_ += json; }
  return *this;
}
Line& Line::Obj(const GameObject& o, const char* key) {
  if (on_) {
    Str(key, o.Path());
    Int("id", static_cast<long long>(o.GetInstanceId()));
  }
  return *this;
}

}  // namespace zv::trace
