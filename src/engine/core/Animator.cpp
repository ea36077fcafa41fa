// Animators and their assets: reading *.anim.json (docs/scene-files.md, "Animator assets"), playing
// clips, triggers, and the frame's animator phase (UpdateAnimators, called by Engine::Frame).
#include "platform/Animator.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <map>
#include <vector>

#include "engine/core/AssetIndex.h"
#include "engine/core/ComponentLists.h"
#include "engine/core/Engine.h"
#include "engine/core/Internals.h"
#include "engine/core/FileCheck.h"
#include "engine/core/JsonFile.h"
#include "engine/core/Trace.h"
#include "platform/OS.h"
#include "platform/Rendering.h"
#include "platform/Tween.h"
#include "platform/Registry.h"

namespace zv {

// What a curve moves. Scale and Pos use all three numbers of a key's value; Rot and Alpha use the
// first and leave the others 0.
enum class AnimProp { Scale, Pos, Rot, Alpha };

// One point of a curve, its time in seconds from the start of the clip. The ease of a curve's
// first key has no effect, as nothing leads into it.
struct AnimKey {
  float t = 0;
  std::array<float, 3> v{};
  Ease ease = Ease::Linear;  // shapes the way into this key from the one before
};

// In an accepted asset the list of keys is never empty and their times never go back, since the
// reader faults both. Sample relies on this.
struct AnimCurve {
  std::string path;  // of the animated object, relative to the animator's ("" itself)
  AnimProp prop = AnimProp::Scale;
  std::vector<AnimKey> keys;
};

// An operation sent by name to the animator's own object once the clip has reached time t.
struct AnimEvent {
  float t = 0;
  std::string op;
  OpArg arg;
  std::string place;              // for the report of an operation nobody has
  // Mutable because LoadAsset hands the shared asset out as const.
  mutable bool reported = false;  // that report is made once, however many animators share the asset
};

struct AnimClip {
  std::string name;
  // In seconds, and not less than the time of the last key or event, apart from a rounding
  // allowance of 1e-6.
  float length = 0;
  bool loop = false;
  // Index into the asset's clips, or -1 to stop at the end. A looping clip with a length above 0
  // has no end and so never follows it.
  int next = -1;
  std::vector<AnimCurve> curves;
  std::vector<AnimEvent> events;
};

// The links between clips, the entry and the triggers are all indices into clips, so that list
// must keep its order once the names have been resolved.
struct AnimatorAsset {
  std::string label;  // the file, relative to resources/
  std::vector<AnimClip> clips;
  int entry = -1;
  std::map<std::string, int> triggers;
  // Returns -1 when no clip has the name. The reader resolves next, entry and triggers through it
  // once; Play looks its name up on each call.
  int Find(const std::string& name) const {
    for (std::size_t i = 0; i < clips.size(); ++i)
      if (clips[i].name == name) return static_cast<int>(i);
    return -1;
  }
};

namespace {
namespace fs = std::filesystem;
using nlohmann::json;

constexpr const char* kSuffix = ".anim.json";
constexpr int kFormat = 1;
// A chain of clips that take no time could go round for ever within one frame.
constexpr int kMaxClipsPerFrame = 16;
// Events of a short looping clip over a long frame: enough for any real clip.
constexpr int kMaxLoopsPerFrame = 1000;
// What one clip may hold: a frame samples every key of a playing clip and goes through its events,
// so these bound a frame's work (the largest clip of ours has a few hundred keys and twenty events).
constexpr std::size_t kMaxCurvesPerClip = 256;
constexpr std::size_t kMaxKeysPerClip = 10000;
constexpr std::size_t kMaxEventsPerClip = 1000;
// The events one animator may run in one frame, over the loops of a short looping clip.
constexpr std::size_t kMaxEventsPerFrame = 1000;
// Clock comparisons allow for the rounding of sums of frame times, as the scheduler's do.
constexpr double kEps = Engine::kClockEps;


struct Reader {
  std::vector<std::string> faults;
  // Member and Index build the place, which reads like clips.idle.curves[0].keys[2].t.
  void Fault(const std::string& place, const std::string& what) { faults.push_back(place + ": " + what); }

  static std::string Member(const std::string& place, const std::string& key) {
    return place.empty() ? key : place + "." + key;
  }
  static std::string Index(const std::string& place, std::size_t i) { return place + "[" + std::to_string(i) + "]"; }

  // Without this check a misspelt optional field, such as lop for loop, would silently leave the
  // default in force.
  void OnlyKeys(const json& o, const std::string& place, std::initializer_list<const char*> keys) {
    for (auto& [k, v] : o.items()) {
      const std::string& key = k;  // a lambda cannot capture a structured binding in every compiler
      if (std::none_of(keys.begin(), keys.end(), [&](const char* a) { return key == a; })) Fault(Member(place, key), "unknown field");
    }
  }

  // On a fault this returns false and leaves out as it was. The comparisons are negated so that a
  // NaN would fail them too.
  bool Time(const json& v, const std::string& place, float& out) {
    // Up to a day: past a float's range the conversion is undefined, and long before it senseless.
    if (!v.is_number() || !(v.get<double>() >= 0) || !(v.get<double>() <= 86400)) {
      Fault(place, "expected a time in seconds, 0 or more");
      return false;
    }
    out = static_cast<float>(v.get<double>());
    return true;
  }

  void Value(const json& v, AnimProp prop, const std::string& place, std::array<float, 3>& out) {
    // Within what a float holds and a scene may say (as for a scene's fields).
    auto num = [](const json& x) { return x.is_number() && std::fabs(x.get<double>()) <= 1e9; };
    switch (prop) {
      case AnimProp::Scale:
        if (num(v)) {
          float s = static_cast<float>(v.get<double>());
          out = {s, s, s};
          return;
        }
        // A scale that is not a single number is read as a list, just as a position is.
        [[fallthrough]];
      case AnimProp::Pos:
        if (v.is_array() && (v.size() == 3 || v.size() == 2) && std::all_of(v.begin(), v.end(), num)) {
          // Two numbers leave z at rest: 0 for a position, 1 for a scale.
          out = {static_cast<float>(v[0].get<double>()), static_cast<float>(v[1].get<double>()),
                 v.size() == 3 ? static_cast<float>(v[2].get<double>()) : prop == AnimProp::Scale ? 1.f : 0.f};
          return;
        }
        Fault(place, prop == AnimProp::Scale ? "expected [x, y, z], [x, y] or one number" : "expected [x, y, z] or [x, y]");
        return;
      case AnimProp::Rot:
      case AnimProp::Alpha:
        if (num(v)) {
          out = {static_cast<float>(v.get<double>()), 0, 0};
          return;
        }
        Fault(place, "expected a number");
        return;
    }
  }

  // Reads on after a bad prop, so that faults in the keys are found as well. propOk then keeps the
  // values from being judged by a kind that was never given.
  void Curve(const json& c, const std::string& place, AnimCurve& out) {
    if (!c.is_object()) return Fault(place, "expected a curve { \"prop\": ..., \"keys\": [...] }");
    OnlyKeys(c, place, {"path", "prop", "keys"});
    if (auto p = c.find("path"); p != c.end()) {
      if (p->is_string()) out.path = p->get<std::string>();
      else Fault(Member(place, "path"), "expected a string");
    }
    auto prop = c.find("prop");
    bool propOk = true;
    if (prop == c.end()) {
      Fault(place, "missing \"prop\"");
      propOk = false;
    } else {
      std::string p = prop->is_string() ? prop->get<std::string>() : "";
      if (p == "scale") out.prop = AnimProp::Scale;
      else if (p == "pos") out.prop = AnimProp::Pos;
      else if (p == "rot") out.prop = AnimProp::Rot;
      else if (p == "alpha") out.prop = AnimProp::Alpha;
      else {
        Fault(Member(place, "prop"), "expected \"scale\", \"pos\", \"rot\" or \"alpha\"");
        propOk = false;
      }
    }
    auto keys = c.find("keys");
    if (keys == c.end() || !keys->is_array() || keys->empty()) return Fault(Member(place, "keys"), "expected a list of one or more keys");
    for (std::size_t i = 0; i < keys->size(); ++i) {
      const json& k = (*keys)[i];
      std::string kp = Index(Member(place, "keys"), i);
      if (!k.is_object()) {
        Fault(kp, "expected a key { \"t\": seconds, \"v\": value }");
        continue;
      }
      OnlyKeys(k, kp, {"t", "v", "ease"});
      AnimKey key;
      // Each key is compared with the one just before it, and equal times pass, which lets a curve
      // jump. With times 0, 0.5, 0.3 and 0.4 only the third key is faulted.
      if (auto t = k.find("t"); t == k.end()) Fault(kp, "missing \"t\"");
      else if (Time(*t, Member(kp, "t"), key.t) && !out.keys.empty() && key.t < out.keys.back().t)
        Fault(Member(kp, "t"), "earlier than the key before it");
      if (auto v = k.find("v"); v == k.end()) Fault(kp, "missing \"v\"");
      else if (propOk) Value(*v, out.prop, Member(kp, "v"), key.v);
      if (auto e = k.find("ease"); e != k.end()) {
        bool known = false;
        for (Ease x : {Ease::Default, Ease::Linear, Ease::OutBack, Ease::InBack, Ease::OutSine, Ease::InSine, Ease::InOutSine, Ease::OutQuad})
          if (e->is_string() && e->get<std::string>() == Tweens::EaseName(x)) {
            key.ease = x;
            known = true;
          }
        if (!known) Fault(Member(kp, "ease"), "unknown easing (linear, outBack, inBack, outSine, inSine, inOutSine, outQuad, default)");
      }
      // A key with a faulty field is kept too, so the next one still has a neighbour to be
      // compared with; the fault already rejects the asset.
      out.keys.push_back(key);
    }
  }

  void Event(const json& e, const std::string& place, AnimEvent& out) {
    out.place = place;
    if (!e.is_object()) return Fault(place, "expected an event { \"t\": seconds, \"op\": name }");
    OnlyKeys(e, place, {"t", "op", "arg"});
    if (auto t = e.find("t"); t == e.end()) Fault(place, "missing \"t\"");
    else Time(*t, Member(place, "t"), out.t);
    if (auto op = e.find("op"); op == e.end()) Fault(place, "missing \"op\"");
    else if (!op->is_string() || op->get<std::string>().empty()) Fault(Member(place, "op"), "expected an operation's name");
    else out.op = op->get<std::string>();
    // A missing or null arg leaves the argument as a new OpArg has it.
    auto arg = e.find("arg");
    if (arg == e.end() || arg->is_null()) return;
    if (arg->is_boolean()) {
      out.arg.kind = OpArg::Bool;
      out.arg.b = arg->get<bool>();
    } else if (arg->is_number_integer() && arg->get<long long>() >= INT32_MIN && arg->get<long long>() <= INT32_MAX) {
      // The kind follows from how the number is written and its size: 5 is sent as an integer,
      // while 5.0, and 3000000000, which is past 32 bits, go to the next branch and are sent as
      // floats.
      out.arg.kind = OpArg::Int;
      out.arg.i = static_cast<int>(arg->get<long long>());
    } else if (arg->is_number()) {
      out.arg.kind = OpArg::Float;
      out.arg.f = static_cast<float>(arg->get<double>());
    } else if (arg->is_string()) {
      out.arg.kind = OpArg::String;
      out.arg.s = arg->get<std::string>();
    } else {
      Fault(Member(place, "arg"), "expected an integer, a number, a string or true/false");
    }
  }

  // The curves of a clip, and their keys all together, within what a frame may sample.
  bool WithinLimits(const json& curves, const std::string& place) {
    if (curves.size() > kMaxCurvesPerClip) {
      Fault(Member(place, "curves"), std::to_string(curves.size()) + " curves, more than a clip may have (" +
                                         std::to_string(kMaxCurvesPerClip) + ")");
      return false;
    }
    std::size_t keys = 0;
    for (const json& c : curves)
      if (auto k = c.is_object() ? c.find("keys") : c.end(); k != c.end() && k->is_array()) keys += k->size();
    if (keys > kMaxKeysPerClip) {
      Fault(Member(place, "curves"), std::to_string(keys) + " keys in all, more than a clip may have (" +
                                         std::to_string(kMaxKeysPerClip) + ")");
      return false;
    }
    return true;
  }

  void Clip(const json& c, const std::string& place, AnimClip& out, std::string& next) {
    if (!c.is_object()) return Fault(place, "expected a clip { \"curves\": [...], \"events\": [...] }");
    OnlyKeys(c, place, {"length", "loop", "next", "curves", "events"});
    float last = 0;
    if (auto cs = c.find("curves"); cs != c.end()) {
      if (!cs->is_array()) Fault(Member(place, "curves"), "expected a list of curves");
      else if (!WithinLimits(*cs, place)) return;
      else
        for (std::size_t i = 0; i < cs->size(); ++i) {
          AnimCurve curve;
          Curve((*cs)[i], Index(Member(place, "curves"), i), curve);
          for (auto& k : curve.keys) last = std::max(last, k.t);
          out.curves.push_back(std::move(curve));
        }
    }
    if (auto es = c.find("events"); es != c.end()) {
      if (!es->is_array()) Fault(Member(place, "events"), "expected a list of events");
      else if (es->size() > kMaxEventsPerClip)
        return Fault(Member(place, "events"), std::to_string(es->size()) + " events, more than a clip may have (" +
                                                  std::to_string(kMaxEventsPerClip) + ")");
      else
        for (std::size_t i = 0; i < es->size(); ++i) {
          AnimEvent ev;
          Event((*es)[i], Index(Member(place, "events"), i), ev);
          last = std::max(last, ev.t);
          out.events.push_back(std::move(ev));
        }
    }
    out.length = last;
    if (auto l = c.find("length"); l != c.end()) {
      float len = 0;
      if (Time(*l, Member(place, "length"), len)) {
        if (len + 1e-6f < last) Fault(Member(place, "length"), "shorter than its last key or event");
        else out.length = len;
      }
    }
    if (auto l = c.find("loop"); l != c.end()) {
      if (l->is_boolean()) out.loop = l->get<bool>();
      else Fault(Member(place, "loop"), "expected true or false");
    }
    if (auto n = c.find("next"); n != c.end() && !n->is_null()) {
      if (n->is_string()) next = n->get<std::string>();
      else Fault(Member(place, "next"), "expected a clip's name or null");
    }
  }

  std::shared_ptr<AnimatorAsset> Asset(const json& j) {
    auto a = std::make_shared<AnimatorAsset>();
    if (!j.is_object()) {
      Fault("", "expected an animator { \"format\": 1, \"clips\": {...} }");
      return a;
    }
    auto f = j.find("format");
    if (f == j.end()) Fault("format", "missing (this reader knows format 1)");
    else if (!f->is_number_integer() || f->get<long long>() != kFormat) {
      Fault("format", "unknown format " + JsonExcerpt(*f) + " (this reader knows 1)");
      return a;  // anything else in it may mean something else
    }
    OnlyKeys(j, "", {"format", "entry", "triggers", "clips"});
    // Runs in step with a->clips: item i belongs to clip i. A clip that could not be read is added
    // to both lists all the same, or the indices would drift apart.
    std::vector<std::pair<std::string, std::string>> nexts;  // place, clip name
    auto clips = j.find("clips");
    if (clips == j.end() || !clips->is_object()) {
      Fault("clips", "expected an object of clips by name");
    } else {
      for (auto& [name, c] : clips->items()) {
        AnimClip clip;
        clip.name = name;
        std::string next;
        std::string place = "clips." + name;
        Clip(c, place, clip, next);
        nexts.emplace_back(Member(place, "next"), next);
        a->clips.push_back(std::move(clip));
      }
    }
    auto clipNamed = [&](const std::string& place, const json& v, int& out) {
      if (!v.is_string()) return Fault(place, "expected a clip's name");
      out = a->Find(v.get<std::string>());
      if (out < 0) Fault(place, "no clip '" + v.get<std::string>() + "'");
    };
    // The names can be resolved only now that the whole list of clips exists, so a clip may name
    // one that comes later, or itself. An empty name counts as no next clip.
    for (std::size_t i = 0; i < nexts.size(); ++i)
      if (!nexts[i].second.empty()) clipNamed(nexts[i].first, json(nexts[i].second), a->clips[i].next);
    if (auto e = j.find("entry"); e != j.end() && !e->is_null()) clipNamed("entry", *e, a->entry);
    if (auto t = j.find("triggers"); t != j.end()) {
      if (!t->is_object()) Fault("triggers", "expected an object: trigger name to clip name");
      else
        for (auto& [name, v] : t->items()) {
          int clip = -1;
          clipNamed("triggers." + name, v, clip);
          // Only a trigger whose clip was found is stored, so an index from the map can be used
          // without a check.
          if (clip >= 0) a->triggers[name] = clip;
        }
    }
    return a;
  }
};

// The asset of `path`, null when missing or broken; the engine's asset index keeps it, so that a
// broken one is reported once.
std::shared_ptr<const AnimatorAsset> LoadAsset(const std::string& path, const std::string& owner) {
  AssetIndex& index = Engine::Get().assets();
  if (std::string fault = AssetIndex::PathFault(path); !fault.empty()) {
    Debug::Log("Animator on '" + owner + "': " + fault);
    return nullptr;
  }
  if (index.Find(path, AssetIndex::Kind::Animator).empty()) {
    Debug::Log("Animator on '" + owner + "': no animator asset '" + path + "' (" + AssetIndex::Key(path) + kSuffix + ")");
    return nullptr;
  }
  const std::string resources = index.root() + "/resources";
  auto loaded = index.Parsed(path, AssetIndex::Kind::Animator, [&](const std::string& file) -> AssetIndex::Loaded {
    std::string label = fs::path(file).lexically_relative(resources).generic_string();
    JsonFileRead r = ReadJsonFile(file);
    if (r.status != JsonFileRead::Ok) {
      Debug::Log(label + ": " + r.error);
      return nullptr;
    }
    Reader reader;
    std::shared_ptr<AnimatorAsset> asset = reader.Asset(r.value);
    asset->label = label;
    for (auto& f : reader.faults) Debug::Log(label + ": " + f);
    if (!reader.faults.empty()) return nullptr;
    return asset;
  });
  return std::static_pointer_cast<const AnimatorAsset>(loaded);
}

}  // namespace

// Checks a text without loading it into the asset index. Text that is not JSON gives the parser's
// message alone; an empty result means that no fault was found.
std::vector<std::string> CheckAnimatorText(const std::string& text) {
  json j;
  std::string error;
  if (!ParseJsonText(text, j, error)) return {error};
  Reader reader;
  reader.Asset(j);
  return reader.faults;
}

namespace {

// Awake and not yet destroyed, in the order they woke.
std::vector<Animator*>* AwakeAnimators() { return Engine::Exists() ? &Engine::Get().components().animators() : nullptr; }

// The value at time t, held at the first key's before the curve starts and at the last key's after
// it ends. Between linear keys of 1 at time 0 and 3 at time 2, time 0.5 gives 1.5.
std::array<float, 3> Sample(const AnimCurve& c, float t) {
  const auto& k = c.keys;
  if (t <= k.front().t) return k.front().v;
  if (t >= k.back().t) return k.back().v;
  std::size_t i = 1;
  while (i < k.size() && k[i].t < t) ++i;
  // Here a.t < t <= b.t. Of two keys that share a time, the first ends the stretch before it and
  // the second begins the one after, which makes the jump.
  const AnimKey& a = k[i - 1];
  const AnimKey& b = k[i];
  float span = b.t - a.t;
  float f = span > 0 ? Tweens::Evaluate(b.ease, (t - a.t) / span) : 1.f;
  return {Lerp(a.v[0], b.v[0], f), Lerp(a.v[1], b.v[1], f), Lerp(a.v[2], b.v[2], f)};
}

// Writes the pose of the clip at time t. Curves are applied in list order, so the later of two
// that move the same property of the same object wins.
void Apply(GameObject& self, const AnimClip& clip, float t) {
  for (const AnimCurve& c : clip.curves) {
    GameObject* o = c.path.empty() ? &self : self.Find(c.path);
    if (!o) continue;  // a child that isn't there is simply not animated
    auto v = Sample(c, t);
    switch (c.prop) {
      case AnimProp::Scale: o->SetLocalScale({v[0], v[1], v[2]}); break;
      case AnimProp::Pos: o->SetLocalPosition({v[0], v[1], v[2]}); break;
      case AnimProp::Rot: o->SetLocalRotation(v[0]); break;
      case AnimProp::Alpha:
        if (auto* r = o->GetComponent<SpriteRenderer>()) {
          Color col = r->color();
          col.a = v[0];
          EngineAccess::SetColorDirect(*r, col);
        }
        // Tested on its own and not as an alternative, so an object that carries several of these
        // components fades in all of them. The other colour channels stay as they are.
        if (auto* m = o->GetComponent<TextMesh>()) {
          Color col = m->color();
          col.a = v[0];
          EngineAccess::SetColorDirect(*m, col);
        }
        if (auto* img = o->GetComponent<UIImage>()) img->color.a = v[0];
        if (auto* txt = o->GetComponent<UIText>()) txt->color.a = v[0];
        break;
    }
  }
}
}  // namespace

void UpdateAnimators(double now) {
  // Events may wake or destroy animators: walk the ones there are now, skipping those gone meanwhile.
  auto* awake = AwakeAnimators();
  if (!awake) return;
  // An animator that wakes during this walk is not in the copy, so this pass does not advance it.
  std::vector<Ref<Animator>> now_awake(awake->begin(), awake->end());
  for (auto& a : now_awake)
    if (Animator* p = a.get(); p && p->Running()) EngineAccess::Advance(*p, now);
}

Animator::~Animator() {
  // Erasing again after OnDestroy does no harm, and it covers an animator destroyed without that
  // call. The list is out of reach once the engine is gone.
  if (auto* awake = AwakeAnimators()) std::erase(*awake, this);
}

void Animator::reflect(Visitor& v) {
  v.field("controller", controller);
  v.field("speed", speed);
  v.op("SetTrigger", this, &Animator::SetTrigger);
  v.op("Play", this, &Animator::Play);
}

// The animator joins the list even without a controller. With no asset, or one that is missing or
// broken, asset_ stays null, and Play and Advance return at once.
void Animator::Awake() {
  if (auto* awake = AwakeAnimators()) awake->push_back(this);
  if (controller.empty()) return;
  asset_ = LoadAsset(controller, gameObject().Path());
}

// The entry clip begins when the animator first runs: at once for one that starts enabled, and from
// its beginning for one a scene left disabled until code switches it on.
void Animator::OnEnable() {
  if (entered_) return;
  // Set before anything else can happen, so that switching the animator off and on later does not
  // start the entry clip again.
  entered_ = true;
  // A clip that Play or a trigger chose before the animator was first enabled is left in place of
  // the entry clip.
  if (asset_ && asset_->entry >= 0 && clip_ < 0) StartClip(asset_->entry, Engine::Get().now());
}

void Animator::OnDestroy() {
  if (auto* awake = AwakeAnimators()) std::erase(*awake, this);
}

void Animator::SetTrigger(const std::string& name) {
  // Traced before any check, so a trigger that the asset lacks, or one sent without an asset,
  // still shows in the trace.
  trace::Line("trigger").Obj(gameObject()).Str("name", name);
  if (!asset_) return;
  auto it = asset_->triggers.find(name);
  // The clip starts from its beginning even when it is the one already playing.
  if (it != asset_->triggers.end()) StartClip(it->second, Engine::Get().now());
}

void Animator::Play(const std::string& clip) {
  if (!asset_) return;
  int i = asset_->Find(clip);
  if (i >= 0) StartClip(i, Engine::Get().now());
}

std::string Animator::CurrentClip() const { return asset_ && clip_ >= 0 ? asset_->clips[clip_].name : ""; }

// Sets only the state; the pose and the events come with the next pass of Advance. The index must
// be a valid one, as Advance uses it unchecked.
void Animator::StartClip(int index, double at) {
  clip_ = index;
  clipStart_ = at;
  // A time before 0 makes events at time 0 count as newly passed.
  lastTime_ = -1;
  fresh_ = true;
}

void Animator::Advance(double now) {
  if (!asset_ || clip_ < 0) return;
  const float rate = std::max(speed, 0.f);
  for (int hop = 0; hop < kMaxClipsPerFrame && clip_ >= 0; ++hop) {
    const AnimClip& clip = asset_->clips[clip_];
    const bool loops = clip.loop && clip.length > 0;
    const double len = clip.length;
    // How far the clip has got, allowing for the rounding of the clock as timed sequences do.
    const double t = std::max(0.0, (now - clipStart_) * rate);
    const double reached = t + kEps;
    const bool atEnd = !loops && reached >= len;
    // A clip that has run out and goes nowhere was left at its end; it writes nothing more.
    if (atEnd && !fresh_ && lastTime_ >= len && clip.next < 0) return;

    // Events whose time was passed since the last advance, in time order, the loops of a looping clip one by one.
    std::vector<std::pair<double, const AnimEvent*>> due;
    const double from = fresh_ ? -1 : lastTime_;
    if (!clip.events.empty()) {
      long first = loops ? static_cast<long>(std::floor(std::max(from, 0.0) / len)) : 0;
      long last = loops ? static_cast<long>(std::floor(reached / len)) : 0;
      // However short the loop and long the frame, a frame runs a bounded number of events.
      const long loopsAllowed = static_cast<long>(std::max<std::size_t>(1, kMaxEventsPerFrame / clip.events.size()));
      last = std::min(last, first + std::min<long>(kMaxLoopsPerFrame, loopsAllowed));
      for (long k = first; k <= last; ++k)
        for (const AnimEvent& e : clip.events) {
          double at = (loops ? static_cast<double>(k) * len : 0.0) + e.t;
          if (at > from && at <= reached) due.emplace_back(at, &e);
        }
      std::stable_sort(due.begin(), due.end(), [](auto& a, auto& b) { return a.first < b.first; });
    }
    fresh_ = false;
    lastTime_ = atEnd ? std::max(reached, len) : reached;
    Apply(gameObject(), clip, static_cast<float>(loops ? std::fmod(t, len) : atEnd ? len : t));

    const int playing = clip_;
    const double started = clipStart_;
    for (auto& [at, e] : due) {
      if (!Running()) return;
      if (gameObject().SendMessage(e->op, e->arg) == 0 && !e->reported) {
        e->reported = true;
        Debug::Log(asset_->label + ": " + e->place + ": no operation '" + e->op + "' on '" + gameObject().Path() + "'");
      }
      if (clip_ != playing || clipStart_ != started) break;  // the event started another clip
    }
    if (clip_ != playing || clipStart_ != started) {
      now = std::max(now, clipStart_);
      continue;
    }
    if (!atEnd || clip.next < 0) return;
    // Runs on into the next clip with the time left over, so that a chain keeps its pace.
    StartClip(clip.next, clipStart_ + (rate > 0 ? len / rate : 0));
  }
}

ZV_REGISTER_COMPONENT(Animator);

}  // namespace zv
