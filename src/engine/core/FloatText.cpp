/*
 * Finds a float's digits by trying printf precisions from one upwards, lays them out in fixed and
 * scientific form and keeps the shorter. ShortestFloat uses this on libc++ before 14 and
 * std::to_chars elsewhere, so both must agree for the text to be the same on each platform.
 */
#include "engine/core/FloatText.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace zv {

std::string ShortestFloatByPrintf(float v) {
  // NaN equals nothing, itself included, so the digit loop below could never match it.
  if (std::isnan(v)) return std::signbit(v) ? "-nan" : "nan";
  if (std::isinf(v)) return v < 0 ? "-inf" : "inf";
  if (v == 0) return std::signbit(v) ? "-0" : "0";
  // The fewest significant digits that read back as v; printf rounds them correctly.
  char buf[48];
  // Nine significant digits identify any float, so the last round matches at the latest; 0.1f
  // already stops at one.
  for (int digits = 1; digits <= 9; ++digits) {
    std::snprintf(buf, sizeof buf, "%.*e", digits - 1, static_cast<double>(v));
    if (std::strtof(buf, nullptr) == v) break;
  }
  const char* p = buf;
  std::string sign;
  if (*p == '-') {
    sign = "-";
    ++p;
  }
  std::string d;
  for (; *p && *p != 'e'; ++p)
    if (*p != '.') d += *p;
  const int e = *p == 'e' ? std::atoi(p + 1) : 0;
  while (d.size() > 1 && d.back() == '0') d.pop_back();
  const int n = static_cast<int>(d.size());

  std::string sci = sign + d[0];
  if (n > 1) sci += "." + d.substr(1);
  char ex[16];
  std::snprintf(ex, sizeof ex, "e%c%02d", e < 0 ? '-' : '+', std::abs(e));
  sci += ex;

  std::string fixed = sign;
  if (e >= n - 1) {
    // A whole number is written with its exact digits, not padded with zeros (as long either way).
    char whole[64];
    std::snprintf(whole, sizeof whole, "%.0f", static_cast<double>(std::fabs(v)));
    fixed += whole;
  }
  else if (e >= 0) fixed += d.substr(0, static_cast<std::size_t>(e + 1)) + "." + d.substr(static_cast<std::size_t>(e + 1));
  else fixed += "0." + std::string(static_cast<std::size_t>(-e - 1), '0') + d;
  // 10000 ties with 1e+04 at five characters and stays fixed; 100000 loses to 1e+05.
  return fixed.size() <= sci.size() ? fixed : sci;
}

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000
std::string ShortestFloat(float v) { return ShortestFloatByPrintf(v); }
#else
std::string ShortestFloat(float v) {
  char b[64];
  auto r = std::to_chars(b, b + sizeof b, v);
  return std::string(b, r.ptr);
}
#endif

}  // namespace zv
