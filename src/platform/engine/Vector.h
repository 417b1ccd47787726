/*
 * Small float vector value types, passed by value with no shared state. Most operations return a
 * new vector; only compound assignment, Normalize and the non-const index operator change the
 * object they are called on. A Vector2 turns into a Vector3 implicitly with z = 0, while the way
 * back must be written out because it drops z. Helpers that divide by a length check for a
 * degenerate one first and return a fallback, whereas operator/ divides as asked. Vector4 only
 * stores and compares.
 */
#pragma once
// Vector2, Vector3 and Vector4. Coordinates are left-handed: x right, y up, z forward.
// operator== is exact; use Approximately() where rounding matters.

#include <cmath>
#include <ostream>

#include "platform/engine/Mathf.h"

namespace ra {

struct Vector2 {
  float x = 0, y = 0;
  constexpr Vector2() = default;
  constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

  static constexpr Vector2 zero() { return {0, 0}; }
  static constexpr Vector2 one() { return {1, 1}; }
  static constexpr Vector2 up() { return {0, 1}; }
  static constexpr Vector2 right() { return {1, 0}; }

  float magnitude() const { return std::sqrt(x * x + y * y); }
  float sqrMagnitude() const { return x * x + y * y; }
  // {3, 4} has length 5 and gives {0.6, 0.8}. A length of 1e-5 or less gives zero instead of
  // magnifying rounding noise, so callers that need a direction must be ready for a zero result.
  Vector2 normalized() const {
    float m = magnitude();
    return m > 1e-5f ? Vector2{x / m, y / m} : zero();
  }
  static float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
  static float Distance(Vector2 a, Vector2 b) { return Vector2{a.x - b.x, a.y - b.y}.magnitude(); }
  // t is clamped to 0..1, so 1.5 yields the same point as 1 and the result stays between a and b.
  static Vector2 Lerp(Vector2 a, Vector2 b, float t) {
    t = Mathf::Clamp01(t);
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
  }
  // Shortens without turning: {3, 4} limited to 2 becomes {1.2, 1.6}, and shorter vectors come
  // back untouched. The m > 0 test matters for a negative maxLength, where a zero vector would
  // otherwise be divided by zero.
  static Vector2 ClampMagnitude(Vector2 v, float maxLength) {
    float m = v.magnitude();
    return m > maxLength && m > 0 ? Vector2{v.x / m * maxLength, v.y / m * maxLength} : v;
  }

  constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vector2 operator-() const { return {-x, -y}; }
  constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
  Vector2& operator+=(Vector2 o) { x += o.x; y += o.y; return *this; }
  Vector2& operator-=(Vector2 o) { x -= o.x; y -= o.y; return *this; }
  Vector2& operator*=(float s) { x *= s; y *= s; return *this; }
  constexpr bool operator==(const Vector2&) const = default;
};
constexpr Vector2 operator*(float s, Vector2 v) { return v * s; }

struct Vector3 {
  float x = 0, y = 0, z = 0;
  constexpr Vector3() = default;
  constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
  constexpr Vector3(Vector2 v) : x(v.x), y(v.y), z(0) {}
  constexpr explicit operator Vector2() const { return {x, y}; }

  static constexpr Vector3 zero() { return {0, 0, 0}; }
  static constexpr Vector3 one() { return {1, 1, 1}; }
  static constexpr Vector3 up() { return {0, 1, 0}; }
  static constexpr Vector3 down() { return {0, -1, 0}; }
  static constexpr Vector3 right() { return {1, 0, 0}; }
  static constexpr Vector3 left() { return {-1, 0, 0}; }
  static constexpr Vector3 forward() { return {0, 0, 1}; }
  static constexpr Vector3 back() { return {0, 0, -1}; }

  // 0 is x, 1 is y and every other index, out-of-range ones included, lands on z; there is no
  // bounds check.
  float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
  float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }

  float magnitude() const { return std::sqrt(x * x + y * y + z * z); }
  float sqrMagnitude() const { return x * x + y * y + z * z; }
  // Same cut-off as Vector2: the result has length 1, or is zero when the input is 1e-5 long or
  // shorter.
  Vector3 normalized() const {
    float m = magnitude();
    return m > 1e-5f ? Vector3{x / m, y / m, z / m} : zero();
  }
  void Normalize() { *this = normalized(); }

  static float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  // Argument order decides the sign: Cross(right, up) is forward and Cross(up, right) is back.
  // SignedAngle depends on this.
  static Vector3 Cross(Vector3 a, Vector3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  static Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  static float Distance(Vector3 a, Vector3 b) {
    return Vector3{a.x - b.x, a.y - b.y, a.z - b.z}.magnitude();
  }
  // t outside 0..1 extrapolates along the line: from 0 to 10 with t = 2 gives 20. Lerp is this
  // with t clamped.
  static Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
  }
  static Vector3 Lerp(Vector3 a, Vector3 b, float t) {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
  }
  // Takes one step of at most maxDelta: from 0 towards 10 on x with maxDelta 3 gives 3. A negative
  // maxDelta steps away from the target.
  static Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDelta) {
    Vector3 d{target.x - current.x, target.y - current.y, target.z - current.z};
    float m = d.magnitude();
    // Returning target itself avoids overshoot and rounding, so callers can test for arrival with
    // ==. The zero test keeps a negative maxDelta from dividing by zero when already there.
    if (m <= maxDelta || m == 0.0f) return target;
    return {current.x + d.x / m * maxDelta, current.y + d.y / m * maxDelta,
            current.z + d.z / m * maxDelta};
  }
  // Unsigned angle in degrees, 0..180.
  static float Angle(Vector3 from, Vector3 to) {
    // One square root of the product replaces two separate lengths. When either vector is zero the
    // angle is undefined and reads as 0, the same as aligned.
    float denom = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
    if (denom < 1e-15f) return 0.0f;
    // Rounding can push the quotient of two parallel vectors slightly past 1, where acos returns
    // NaN; the clamp prevents that.
    return std::acos(Mathf::Clamp(Dot(from, to) / denom, -1.0f, 1.0f)) * Mathf::Rad2Deg;
  }
  // Angle in degrees, positive when turning from `from` to `to` is clockwise seen from +axis
  // (left-handed: turning +z toward +x about +y is positive).
  static float SignedAngle(Vector3 from, Vector3 to, Vector3 axis) {
    // The size comes from Angle and the axis only picks the sign, so its length is irrelevant and
    // nothing is projected onto its plane. From +z to +x about +y the cross product is +y, giving
    // +90. A dot product of exactly 0 stays positive, so opposite vectors read 180, not -180.
    float a = Angle(from, to);
    return Dot(axis, Cross(from, to)) < 0 ? -a : a;
  }
  // Dividing by the squared length means onNormal need not be unit length: {3, 4, 0} onto {2, 0,
  // 0} has d = 6 / 4 = 1.5 and gives {3, 0, 0}.
  static Vector3 Project(Vector3 v, Vector3 onNormal) {
    float sq = onNormal.sqrMagnitude();
    if (sq < 1e-15f) return zero();
    float d = Dot(v, onNormal) / sq;
    return {onNormal.x * d, onNormal.y * d, onNormal.z * d};
  }
  // Removes the part of v along the normal. For a near-zero normal Project returns zero, so v
  // comes back unchanged.
  static Vector3 ProjectOnPlane(Vector3 v, Vector3 planeNormal) {
    Vector3 p = Project(v, planeNormal);
    return {v.x - p.x, v.y - p.y, v.z - p.z};
  }
  static Vector3 ClampMagnitude(Vector3 v, float maxLength) {
    float m = v.magnitude();
    return m > maxLength && m > 0 ? Vector3{v.x / m * maxLength, v.y / m * maxLength,
                                            v.z / m * maxLength}
                                  : v;
  }
  // Works per component, so the result can equal neither input: {1, 5, 0} and {2, 3, 0} give {1,
  // 3, 0}.
  static Vector3 Min(Vector3 a, Vector3 b) {
    return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z)};
  }
  static Vector3 Max(Vector3 a, Vector3 b) {
    return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z)};
  }
  // The tolerance bounds the distance between the points, not each component's difference.
  // Comparing squares saves the square root.
  static bool Approximately(Vector3 a, Vector3 b, float tolerance = 1e-4f) {
    return (a - b).sqrMagnitude() <= tolerance * tolerance;
  }

  constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vector3 operator-() const { return {-x, -y, -z}; }
  constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
  Vector3& operator+=(Vector3 o) { x += o.x; y += o.y; z += o.z; return *this; }
  Vector3& operator-=(Vector3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
  Vector3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
  Vector3& operator/=(float s) { x /= s; y /= s; z /= s; return *this; }
  constexpr bool operator==(const Vector3&) const = default;
};
constexpr Vector3 operator*(float s, Vector3 v) { return v * s; }

struct Vector4 {
  float x = 0, y = 0, z = 0, w = 0;
  constexpr Vector4() = default;
  constexpr Vector4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
  constexpr bool operator==(const Vector4&) const = default;
};

// Uses the stream's own precision, six significant digits by default, so the text is for reading
// and may not restore the exact values.
inline std::ostream& operator<<(std::ostream& os, Vector2 v) {
  return os << '(' << v.x << ", " << v.y << ')';
}
inline std::ostream& operator<<(std::ostream& os, Vector3 v) {
  return os << '(' << v.x << ", " << v.y << ", " << v.z << ')';
}

}  // namespace ra
