#pragma once
// Questions a scene test asks of a trace: what happened, to whom, when, and what an object looked
// like at a moment. Every scene test uses these instead of walking the JSON itself.
#include <array>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "support/Headless.h"
#include "support/Timing.h"

namespace zvtest {

using Rgba = std::array<float, 4>;

// Trace times have three decimals and a wait may end up to one frame late.
inline constexpr double kTraceTol = kFrame + 0.0011;

double T(const nlohmann::json& event);
bool Near(double a, double b, double tol = kTraceTol);

// Events of one type that satisfy `pred` (all of them without one), in trace order.
std::vector<nlohmann::json> Where(const Run& run, const std::string& ev,
                                  const std::function<bool(const nlohmann::json&)>& pred = {});
// The first of `events` at or after `from`.
std::optional<nlohmann::json> FirstFrom(const std::vector<nlohmann::json>& events, double from);
// The first event of a type at or after `from` that satisfies `pred`.
std::optional<nlohmann::json> FirstAfter(const Run& run, const std::string& ev, double from,
                                         const std::function<bool(const nlohmann::json&)>& pred = {});
// How many of `events` fall in [from, to).
int CountIn(const std::vector<nlohmann::json>& events, double from, double to);

// The clip a `sound` event names ("" for none).
std::string ClipOf(const nlohmann::json& sound);
// `sound` events of a source with a way of playing (`play`, `oneshot`, …; "" for any) whose clip
// starts with `clipPrefix`.
std::vector<nlohmann::json> Sounds(const Run& run, const std::string& src, const std::string& how,
                                   const std::string& clipPrefix = "");

bool RgbaIs(const nlohmann::json& colorEvent, Rgba c, float tol = 1e-6f);
// The colour code last gave an object (its path) at or before time t; none if code never set one.
std::optional<Rgba> ColorAt(const Run& run, const std::string& obj, double t);

// An input-script line that taps a target (an object path or "@x,y") at time t.
std::string TapLine(double t, const std::string& target);
// An input-script line that drags `from` onto `to` at t (paths or @x,y).
std::string DragLine(double t, const std::string& from, const std::string& to);
// The grown-ups' gate button (its path) that shows the right answer to the last sum the gate asked in
// `probe`; "" when none does.
std::string GateAnswerButton(const Run& probe);
// The tweens of one property of one object, in trace order.
std::vector<nlohmann::json> Tweens(const Run& run, const std::string& obj, const std::string& prop);

}  // namespace zvtest
