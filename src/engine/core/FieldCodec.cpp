/*
 * Converts between JSON values and typed component fields, in both directions. ReadValue switches
 * on a field's type, checks the JSON through the small converters and writes through an untyped
 * slot; a value of the wrong shape becomes a fault at its place and reading goes on. Object and
 * component paths are not resolved here: they are queued in b.pending with the slot's address, so
 * a slot must not move before the queue is worked off. FieldJson and ValueJson take the same slots
 * the other way, with SaveContext turning object pointers into paths.
 */
#include "engine/core/FieldCodec.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "engine/core/FloatText.h"

namespace zv::scenefile {
namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The binding is reset first, so a member absent from the JSON ends at its default, not at an
// earlier value. The three members are checked independently, and one bad member does not hide
// faults in the others.
void ReadBinding(FileBuild& b, Binding& bd, const json& v, const std::string& place) {
  bd = Binding{};
  if (!v.is_object()) {
    b.Fault(place, "expected a binding { \"target\": path, \"op\": name, \"arg\": value }");
    return;
  }
  // An unknown key is reported by name and the rest is still read, so a misspelt "agr" shows up
  // instead of being dropped silently.
  for (auto& [key, value] : v.items())
    if (key != "target" && key != "op" && key != "arg") b.Fault(Member(place, key), "unknown field");
  auto op = v.find("op");
  if (op == v.end()) b.Fault(place, "missing \"op\"");
  else if (!op->is_string()) b.Fault(Member(place, "op"), "expected a string");
  else bd.op = op->get<std::string>();
  auto target = v.find("target");
  // Leaving the target out is a fault, while an explicit null is accepted and leaves the fresh
  // binding's target alone.
  if (target == v.end()) {
    b.Fault(place, "missing \"target\"");
  } else if (target->is_string()) {
    b.pending.push_back({FieldType::Binding, &bd, nullptr, "", target->get<std::string>(), place});
  } else if (!target->is_null()) {
    b.Fault(Member(place, "target"), "expected an object's path or null");
  }
  auto arg = v.find("arg");
  if (arg == v.end() || arg->is_null()) return;
  // The JSON spelling picks the kind of the argument: 2 gives Int and 2.0 gives Float, although
  // ToInt would take both.
  if (arg->is_boolean()) {
    bd.arg.kind = OpArg::Bool;
    bd.arg.b = arg->get<bool>();
  } else if (arg->is_number_integer()) {
    bd.arg.kind = OpArg::Int;
    if (!ToInt(*arg, bd.arg.i)) b.Fault(Member(place, "arg"), "integer out of range");
  } else if (arg->is_number_float()) {
    bd.arg.kind = OpArg::Float;
    bd.arg.f = static_cast<float>(arg->get<double>());
  } else if (arg->is_string()) {
    bd.arg.kind = OpArg::String;
    bd.arg.s = arg->get<std::string>();
  } else {
    b.Fault(Member(place, "arg"), "expected an integer, a number, a string or true/false");
  }
}

// Writes the path of the object that owns the component; which of its components was meant is not
// recorded. A null reference, or one to a component outside s.components, matches no candidate and
// becomes null.
json ComponentRefJson(SaveContext& s, const FieldRef& f, const void* slot) {
  // The FieldRef hides the Ref's type; assigning each candidate into a copy and comparing the bytes
  // finds the target without knowing it.
  static_assert(sizeof(Ref<Component>) == sizeof(Ref<GameObject>));
  alignas(Ref<Component>) unsigned char probe[sizeof(Ref<Component>)];
  for (Component* c : s.components) {
    // Refilled for each candidate, so that bytes the assignment leaves alone compare equal to the
    // slot's.
    std::memcpy(probe, slot, sizeof probe);
    // A refused candidate has to be skipped: a probe still as copied would equal the slot and pass
    // for a match.
    if (!f.assignComponent(probe, c)) continue;
    if (std::memcmp(probe, slot, sizeof probe) == 0) return s.PathOrNull(&c->gameObject());
  }
  return nullptr;
}

}  // namespace

// The lead byte fixes the length, and the string must be exactly that long, so a second character
// fails too. `out` is written only on success, which lets callers pass the field itself.
bool DecodeOneChar(const std::string& s, char16_t& out) {
  if (s.empty()) return false;
  // Where char is signed, a byte from 0x80 up would be negative and pass for ASCII below.
  auto c0 = static_cast<unsigned char>(s[0]);
  std::uint32_t cp = 0;
  std::size_t n = 0;
  if (c0 < 0x80) cp = c0, n = 1;
  else if ((c0 >> 5) == 0x6) cp = c0 & 0x1F, n = 2;
  else if ((c0 >> 4) == 0xE) cp = c0 & 0x0F, n = 3;
  else return false;  // four bytes: outside what a char16_t holds
  if (s.size() != n) return false;
  for (std::size_t i = 1; i < n; ++i) {
    auto c = static_cast<unsigned char>(s[i]);
    if ((c >> 6) != 0x2) return false;
    // Each continuation byte adds six bits. For C3 A9 the lead leaves 3, and (3 << 6) | 0x29 gives
    // 0xE9.
    cp = (cp << 6) | (c & 0x3F);
  }
  // C1 81, for example, would decode to 0x41, a second spelling of "A".
  if ((n == 2 && cp < 0x80) || (n == 3 && cp < 0x800)) return false;  // overlong
  if (cp >= 0xD800 && cp <= 0xDFFF) return false;                     // half of a surrogate pair
  out = static_cast<char16_t>(cp);
  return true;
}

// The reverse of DecodeOneChar, with one to three bytes by size. 0x20AC takes the last branch and
// becomes E2 82 AC.
std::string EncodeChar(char16_t ch) {
  std::uint32_t cp = ch;
  std::string s;
  if (cp < 0x80) {
    s += static_cast<char>(cp);
  } else if (cp < 0x800) {
    s += static_cast<char>(0xC0 | (cp >> 6));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    s += static_cast<char>(0xE0 | (cp >> 12));
    s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return s;
}

bool ToInt(const json& v, int& out) {
  // Tested first because is_number_integer also holds for unsigned values: 18446744073709551615
  // read as a signed 64-bit number would turn into -1 and pass the range check.
  if (v.is_number_unsigned()) {
    auto u = v.get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(INT_MAX)) return false;
    out = static_cast<int>(u);
    return true;
  }
  if (v.is_number_integer()) {
    auto i = v.get<std::int64_t>();
    if (i < INT_MIN || i > INT_MAX) return false;
    out = static_cast<int>(i);
    return true;
  }
  if (v.is_number_float()) {
    // 2.0 is an integer as far as a person writing the file is concerned.
    double d = v.get<double>();
    // The range is checked before the cast, since converting a double that does not fit an int is
    // undefined. 2.5 fails the floor test.
    if (d != std::floor(d) || d < INT_MIN || d > INT_MAX) return false;
    out = static_cast<int>(d);
    return true;
  }
  return false;
}

bool ToFloat(const json& v, float& out) {
  if (!v.is_number()) return false;
  double d = v.get<double>();
  // The negated form also refuses NaN, for which the comparison is false.
  if (!(std::fabs(d) <= kMaxFieldNumber)) return false;
  out = static_cast<float>(d);
  return true;
}

// An array of lo..hi numbers.
bool ToNumbers(const json& v, std::size_t lo, std::size_t hi, float* out) {
  // `out` needs room for hi numbers. Elements past the array's end keep what the caller put there,
  // which is how a missing alpha stays 1 and a missing z stays 0. A bad element can leave earlier
  // ones written, so callers pass a temporary.
  if (!v.is_array() || v.size() < lo || v.size() > hi) return false;
  for (std::size_t i = 0; i < v.size(); ++i)
    if (!ToFloat(v[i], out[i])) return false;
  return true;
}

// The returned text goes to Fault as it is; `out` changes only when the whole colour is good.
std::string ToColor(const json& v, Color& out) {
  const char* expected = "expected [r, g, b], [r, g, b, a], \"#RRGGBB\" or \"#RRGGBBAA\"";
  if (v.is_string()) {
    const auto& s = v.get_ref<const std::string&>();
    if (s.size() != 7 && s.size() != 9) return expected;
    if (s[0] != '#') return expected;
    float ch[4] = {1, 1, 1, 1};
    // Seven characters give three rounds and leave alpha at 1; nine give four. The pair "80"
    // becomes 8 * 16 + 0 = 128, about 0.502 after the division.
    for (std::size_t k = 0; k * 2 + 1 < s.size(); ++k) {
      int hi = HexDigit(s[1 + 2 * k]), lo = HexDigit(s[2 + 2 * k]);
      if (hi < 0 || lo < 0) return expected;
      ch[k] = static_cast<float>(hi * 16 + lo) / 255.f;
    }
    out = {ch[0], ch[1], ch[2], ch[3]};
    return "";
  }
  float ch[4] = {1, 1, 1, 1};
  if (!ToNumbers(v, 3, 4, ch)) return expected;
  // 0..255 values are the usual slip; caught here instead of drawing pure white.
  for (float c : ch)
    if (c < 0 || c > 1) return "colour components go from 0 to 1";
  out = {ch[0], ch[1], ch[2], ch[3]};
  return "";
}

// One value of a field (or one element of a list field) into `slot`.
void ReadValue(FileBuild& b, const FieldRef& f, void* slot, const json& v, const std::string& place) {
  // The casts of `slot` are unchecked: f.type must describe what it really points to. For a list
  // field that is one element, not the list.
  switch (f.type) {
    case FieldType::Bool:
      if (v.is_boolean()) *static_cast<bool*>(slot) = v.get<bool>();
      else b.Fault(place, "expected true or false");
      return;
    case FieldType::Int:
      if (!ToInt(v, *static_cast<int*>(slot))) b.Fault(place, "expected an integer");
      return;
    case FieldType::Float:
      if (!ToFloat(v, *static_cast<float*>(slot))) b.Fault(place, "expected a number (at most 1e9 either way)");
      return;
    case FieldType::String:
      if (v.is_string()) *static_cast<std::string*>(slot) = v.get<std::string>();
      else b.Fault(place, "expected a string");
      return;
    case FieldType::Char:
      if (!v.is_string() || !DecodeOneChar(v.get_ref<const std::string&>(), *static_cast<char16_t*>(slot)))
        b.Fault(place, "expected a string of one character");
      return;
    case FieldType::Vec2: {
      float n[2];
      if (ToNumbers(v, 2, 2, n)) *static_cast<Vec2*>(slot) = {n[0], n[1]};
      else b.Fault(place, "expected [x, y]");
      return;
    }
    case FieldType::Vec3: {
      // Two numbers are enough: z then stays 0.
      float n[3] = {0, 0, 0};
      if (ToNumbers(v, 2, 3, n)) *static_cast<Vec3*>(slot) = {n[0], n[1], n[2]};
      else b.Fault(place, "expected [x, y, z] or [x, y]");
      return;
    }
    case FieldType::Range: {
      float n[2];
      if (ToNumbers(v, 2, 2, n)) *static_cast<Range*>(slot) = {n[0], n[1]};
      else b.Fault(place, "expected [min, max]");
      return;
    }
    case FieldType::Color: {
      Color c;
      std::string wrong = ToColor(v, c);
      if (wrong.empty()) *static_cast<Color*>(slot) = c;
      else b.Fault(place, wrong);
      return;
    }
    case FieldType::Object:
      // Null is applied at once, but a path has to wait, as its object may not be built yet.
      if (v.is_null()) *static_cast<Ref<GameObject>*>(slot) = nullptr;
      else if (v.is_string()) b.pending.push_back({FieldType::Object, slot, nullptr, "", v.get<std::string>(), place});
      else b.Fault(place, "expected an object's path or null");
      return;
    // The entry carries assignComponent because only that function knows the slot's real Ref type.
    case FieldType::Component:
      // Null keeps the new component's own value, which is null: a typed Ref cannot be cleared from here.
      if (v.is_string())
        b.pending.push_back({FieldType::Component, slot, f.assignComponent, f.componentType, v.get<std::string>(), place});
      else if (!v.is_null()) b.Fault(place, "expected an object's path or null");
      return;
    case FieldType::Clip:
      if (v.is_null()) *static_cast<ClipRef*>(slot) = nullptr;
      else if (v.is_string()) *static_cast<ClipRef*>(slot) = Assets::LoadClip(v.get<std::string>());  // absent is no fault
      else b.Fault(place, "expected a clip's path or null");
      return;
    case FieldType::Sprite:
      if (v.is_null()) *static_cast<SpriteRef*>(slot) = nullptr;
      else if (v.is_string()) *static_cast<SpriteRef*>(slot) = Assets::LoadSprite(v.get<std::string>());
      else b.Fault(place, "expected a sprite's path or null");
      return;
    case FieldType::Prefab:
      if (v.is_null()) {
        *static_cast<PrefabRef*>(slot) = nullptr;
      } else if (v.is_string()) {
        auto p = Assets::LoadPrefab(v.get<std::string>());
        // A failed load is reported, and the empty result still replaces what the slot held.
        if (!p) b.Fault(place, "no prefab '" + v.get<std::string>() + "'");
        *static_cast<PrefabRef*>(slot) = std::move(p);
      } else {
        b.Fault(place, "expected a prefab's path or null");
      }
      return;
    case FieldType::Binding:
      ReadBinding(b, *static_cast<Binding*>(slot), v, place);
      return;
  }
}

// Widening 0.1f straight to a double would put 0.10000000149011612 in the file; going through the
// text gives the double nearest to 0.1.
json Number(float f) {
  // The shortest text that reads back as the same float, so that 0.1f is written 0.1.
  return json(std::strtod(ShortestFloat(f).c_str(), nullptr));
}

// The counterpart of ReadValue, with the same demand that f.type fits the slot. Its output uses
// the fullest form ReadValue accepts, such as four numbers for a colour.
json ValueJson(SaveContext& s, const FieldRef& f, const void* slot) {
  switch (f.type) {
    case FieldType::Bool: return *static_cast<const bool*>(slot);
    case FieldType::Int: return *static_cast<const int*>(slot);
    case FieldType::Float: return Number(*static_cast<const float*>(slot));
    case FieldType::String: return *static_cast<const std::string*>(slot);
    case FieldType::Char: return EncodeChar(*static_cast<const char16_t*>(slot));
    case FieldType::Vec2: {
      auto v = *static_cast<const Vec2*>(slot);
      return json::array({Number(v.x), Number(v.y)});
    }
    case FieldType::Vec3: {
      auto v = *static_cast<const Vec3*>(slot);
      return json::array({Number(v.x), Number(v.y), Number(v.z)});
    }
    case FieldType::Range: {
      auto v = *static_cast<const Range*>(slot);
      return json::array({Number(v.min), Number(v.max)});
    }
    case FieldType::Color: {
      auto v = *static_cast<const Color*>(slot);
      return json::array({Number(v.r), Number(v.g), Number(v.b), Number(v.a)});
    }
    case FieldType::Object: return s.PathOrNull(static_cast<const Ref<GameObject>*>(slot)->get());
    case FieldType::Component: return ComponentRefJson(s, f, slot);
    case FieldType::Clip: {
      auto& c = *static_cast<const ClipRef*>(slot);
      return c ? json(c->name) : json(nullptr);
    }
    case FieldType::Sprite: {
      auto& c = *static_cast<const SpriteRef*>(slot);
      return c ? json(c->path) : json(nullptr);
    }
    case FieldType::Prefab: {
      auto& c = *static_cast<const PrefabRef*>(slot);
      return c ? json(c->path) : json(nullptr);
    }
    case FieldType::Binding: {
      auto& bd = *static_cast<const Binding*>(slot);
      // The target is written even when null, because ReadBinding reports a missing one. An
      // argument of kind None is left out, which reads back as no argument.
      json j = {{"target", s.PathOrNull(bd.target.get())}, {"op", bd.op}};
      switch (bd.arg.kind) {
        case OpArg::Int: j["arg"] = bd.arg.i; break;
        // Number gives a JSON float even for a whole value, so 2.0f is written 2.0 and reads back
        // as Float, not Int.
        case OpArg::Float: j["arg"] = Number(bd.arg.f); break;
        case OpArg::String: j["arg"] = bd.arg.s; break;
        case OpArg::Bool: j["arg"] = bd.arg.b; break;
        case OpArg::None: break;
      }
      return j;
    }
  }
  return nullptr;
}

json FieldJson(SaveContext& s, const FieldRef& f) {
  if (!f.isList) return ValueJson(s, f, f.ptr);
  json a = json::array();
  for (std::size_t i = 0, n = f.size(f.ptr); i < n; ++i) a.push_back(ValueJson(s, f, f.at(f.ptr, i)));
  return a;
}

}  // namespace zv::scenefile
