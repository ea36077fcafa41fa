#pragma once
// Value types shared by the engine API: vectors and colours; angle units.
#include <cmath>

namespace zv {

struct Vec2 {
  float x = 0, y = 0;
  friend Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
  friend Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
  friend Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
  friend bool operator==(Vec2, Vec2) = default;
};

struct Vec3 {
  float x = 0, y = 0, z = 0;
  friend Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
  friend Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
  friend Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
  friend bool operator==(Vec3, Vec3) = default;
  Vec2 xy() const { return {x, y}; }
};

// Red, green, blue and alpha, each 0 to 1.
struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  friend bool operator==(Color, Color) = default;
};

// A (minimum, maximum) pair, as used for random intervals.
struct Range {
  float min = 0, max = 0;
  friend bool operator==(Range, Range) = default;
};

inline float Lerp(float a, float b, float t) { return a + (b - a) * t; }

inline constexpr float kPi = 3.14159265358979f;
// Rotations are in degrees in the API (a transform's rotation about z, angular velocity), in radians
// in the maths library and in Box2D.
inline constexpr float kRadiansPerDegree = kPi / 180.f;
inline float DegToRad(float degrees) { return degrees * kRadiansPerDegree; }
inline float RadToDeg(float radians) { return radians / kRadiansPerDegree; }

}  // namespace zv
