/*
 * Holds a rotation as four floats, converts it to and from Euler angles, axis and angle, and basis
 * vectors, and blends between rotations. LookRotation builds perpendicular axes and hands them to
 * FromBasis, while Slerp and RotateTowards only work out a fraction and leave the blending to
 * SlerpUnclamped. In a product the right operand acts first. Inverse, Dot-based angles and vector
 * rotation assume unit length, so the functions that assemble a quaternion from sums normalize it.
 */
#pragma once
// Unit quaternion rotations. Euler angles are degrees applied z, then x, then y
// (q = y * x * z); eulerAngles() returns each angle in [0, 360).

#include <cmath>
#include <ostream>

#include "platform/engine/Vector.h"

namespace ra {

struct Quaternion {
  float x = 0, y = 0, z = 0, w = 1;
  constexpr Quaternion() = default;
  constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

  static constexpr Quaternion identity() { return {0, 0, 0, 1}; }

  static Quaternion AngleAxis(float degrees, Vector3 axis) {
    Vector3 n = axis.normalized();
    // Half the angle goes in because rotating a vector applies the quaternion twice. 90 degrees
    // about y gives {0, 0.707, 0, 0.707}.
    float h = degrees * Mathf::Deg2Rad * 0.5f;
    float s = std::sin(h);
    return {n.x * s, n.y * s, n.z * s, std::cos(h)};
  }
  static Quaternion Euler(float ex, float ey, float ez) {
    return AngleAxis(ey, Vector3::up()) * AngleAxis(ex, Vector3::right()) *
           AngleAxis(ez, Vector3::forward());
  }
  static Quaternion Euler(Vector3 e) { return Euler(e.x, e.y, e.z); }

  Vector3 eulerAngles() const {
    // Rotation matrix entries used by the z-x-y decomposition.
    float m02 = 2 * (x * z + w * y), m22 = 1 - 2 * (x * x + y * y);
    float m10 = 2 * (x * y + w * z), m11 = 1 - 2 * (x * x + z * z);
    float m12 = 2 * (y * z - w * x);
    float m00 = 1 - 2 * (y * y + z * z), m20 = 2 * (x * z - w * y);
    float ax, ay, az;
    // m12 is minus the sine of the x angle. Near 90 degrees its cosine approaches zero and takes
    // m02, m22, m10 and m11 with it, so the atan2 calls would read noise; the limit is met at
    // about 89.74 degrees.
    if (std::fabs(m12) < 0.99999f) {
      ax = std::asin(Mathf::Clamp(-m12, -1.0f, 1.0f));
      ay = std::atan2(m02, m22);
      az = std::atan2(m10, m11);
    } else {  // looking straight up or down: fold roll into yaw
      ax = m12 < 0 ? Mathf::PI / 2 : -Mathf::PI / 2;
      // Only the combined turn of y and z is left here: Euler(90, 30, 10) reads back as (90, 20,
      // 0), the same rotation.
      ay = std::atan2(-m20, m00);
      az = 0;
    }
    auto wrap = [](float rad) {
      float d = Mathf::Repeat(rad * Mathf::Rad2Deg, 360.0f);
      // Keeps the range half-open when rounding lands exactly on 360.
      return d >= 360.0f ? 0.0f : d;
    };
    return {wrap(ax), wrap(ay), wrap(az)};
  }

  // For unit inputs this is the cosine of half the angle between them. q and -q are the same
  // rotation, so the sign alone says nothing about distance.
  static float Dot(Quaternion a, Quaternion b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  }
  // The conjugate, which equals the inverse only at unit length.
  static Quaternion Inverse(Quaternion q) { return {-q.x, -q.y, -q.z, q.w}; }
  Quaternion normalized() const {
    float m = std::sqrt(x * x + y * y + z * z + w * w);
    // A length near zero has no direction to keep, so it becomes identity instead of being
    // divided.
    return m > 1e-12f ? Quaternion{x / m, y / m, z / m, w / m} : identity();
  }
  // Angle in degrees between two rotations.
  static float Angle(Quaternion a, Quaternion b) {
    float d = std::fabs(Dot(a, b));
    // Identity against a 90 degree turn gives d = 0.707, acos 45, doubled to 90. Differences under
    // about 0.16 degrees read as exactly 0, which RotateTowards tests for.
    return d > 0.999999f ? 0.0f : 2.0f * std::acos(Mathf::Min(d, 1.0f)) * Mathf::Rad2Deg;
  }
  // Rotation whose forward is `forward` and whose up is as close to `up` as possible.
  static Quaternion LookRotation(Vector3 forward, Vector3 up = Vector3::up());
  static Quaternion FromToRotation(Vector3 from, Vector3 to);
  static Quaternion Slerp(Quaternion a, Quaternion b, float t);
  static Quaternion SlerpUnclamped(Quaternion a, Quaternion b, float t);
  static Quaternion Lerp(Quaternion a, Quaternion b, float t);
  static Quaternion RotateTowards(Quaternion from, Quaternion to, float maxDegrees);
  // Builds from an orthonormal basis (columns right, up, forward).
  static Quaternion FromBasis(Vector3 right, Vector3 up, Vector3 forward);
  void ToAngleAxis(float& degrees, Vector3& axis) const;

  constexpr Quaternion operator*(Quaternion b) const {
    return {w * b.x + x * b.w + y * b.z - z * b.y, w * b.y - x * b.z + y * b.w + z * b.x,
            w * b.z + x * b.y - y * b.x + z * b.w, w * b.w - x * b.x - y * b.y - z * b.z};
  }
  Vector3 operator*(Vector3 v) const {
    // v' = v + 2w(q×v) + 2 q×(q×v)
    Vector3 q{x, y, z};
    // Expands q * v * inverse(q) into two cross products; it holds only for unit length.
    Vector3 t = Vector3::Cross(q, v) * 2.0f;
    return v + t * w + Vector3::Cross(q, t);
  }
  // Compares components exactly, so q and -q differ here although Angle gives 0 for them.
  constexpr bool operator==(const Quaternion&) const = default;
};

inline Quaternion Quaternion::FromBasis(Vector3 r, Vector3 u, Vector3 f) {
  float m00 = r.x, m01 = u.x, m02 = f.x;
  float m10 = r.y, m11 = u.y, m12 = f.y;
  float m20 = r.z, m21 = u.z, m22 = f.z;
  // The trace equals 4w² - 1. Each branch divides by four times a component known to be large,
  // which keeps s away from zero: identity has trace 3, s = 4 and w = 1, while a half turn about x
  // has trace -1 and takes the x branch.
  float tr = m00 + m11 + m22;
  Quaternion q;
  if (tr > 0) {
    float s = std::sqrt(tr + 1.0f) * 2;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  return q.normalized();
}

inline Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
  Vector3 f = forward.normalized();
  if (f.sqrMagnitude() < 1e-10f) return identity();
  // The length of this product falls with the sine of the angle between up and f, so a tiny result
  // means they are parallel or up is zero.
  Vector3 r = Vector3::Cross(up, f);
  if (r.sqrMagnitude() < 1e-10f) {
    // forward parallel to up: any right vector perpendicular to forward will do
    r = Vector3::Cross(std::fabs(f.y) < 0.9f ? Vector3::up() : Vector3::forward(), f);
  }
  r.Normalize();
  // Recomputed from f and r because the given up need not be perpendicular to forward.
  Vector3 u = Vector3::Cross(f, r);
  return FromBasis(r, u, f);
}

inline Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) {
  Vector3 a = from.normalized(), b = to.normalized();
  float d = Vector3::Dot(a, b);
  if (d > 0.999999f) return identity();
  // For opposite vectors both the cross product and 1 + d vanish, so the axis must be chosen: any
  // perpendicular to a serves for a half turn, with a second candidate when a lies along right.
  if (d < -0.999999f) {
    Vector3 axis = Vector3::Cross(Vector3::right(), a);
    if (axis.sqrMagnitude() < 1e-6f) axis = Vector3::Cross(Vector3::up(), a);
    return AngleAxis(180.0f, axis);
  }
  Vector3 c = Vector3::Cross(a, b);
  // (sin, 1 + cos) of the full angle points the same way as (sin, cos) of the half angle, so
  // normalizing halves it. At 90 degrees both parts are 1 and become 0.707.
  return Quaternion{c.x, c.y, c.z, 1.0f + d}.normalized();
}

inline Quaternion Quaternion::SlerpUnclamped(Quaternion a, Quaternion b, float t) {
  float d = Dot(a, b);
  // Flipping b keeps its rotation but makes the blend take the shorter way round.
  if (d < 0) {
    b = {-b.x, -b.y, -b.z, -b.w};
    d = -d;
  }
  // sin(th) nears zero here and would be a poor divisor, so close rotations use a normalized
  // linear blend.
  if (d > 0.9995f) {
    return Quaternion{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                      a.w + (b.w - a.w) * t}
        .normalized();
  }
  float th = std::acos(d);
  float s = std::sin(th);
  // With rotations 90 degrees apart th is 45 degrees, and t = 0.5 gives both weights 0.541.
  float wa = std::sin((1 - t) * th) / s, wb = std::sin(t * th) / s;
  return {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
}
inline Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) {
  return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}
// Blends along the straight chord and normalizes, so the turning speed varies slightly over t,
// unlike Slerp.
inline Quaternion Quaternion::Lerp(Quaternion a, Quaternion b, float t) {
  t = Mathf::Clamp01(t);
  if (Dot(a, b) < 0) b = {-b.x, -b.y, -b.z, -b.w};
  return Quaternion{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                    a.w + (b.w - a.w) * t}
      .normalized();
}
inline Quaternion Quaternion::RotateTowards(Quaternion from, Quaternion to, float maxDegrees) {
  float angle = Angle(from, to);
  // Also keeps the division below from seeing zero.
  if (angle == 0.0f) return to;
  // With 90 degrees to go and maxDegrees 30, t is 1/3. The cap stops at `to`; a negative
  // maxDegrees turns away from it.
  return SlerpUnclamped(from, to, Mathf::Min(1.0f, maxDegrees / angle));
}
inline void Quaternion::ToAngleAxis(float& degrees, Vector3& axis) const {
  Quaternion q = normalized();
  // The sign of w is kept, so the angle spans 0 to 360: w = -0.707 gives 270.
  degrees = 2.0f * std::acos(Mathf::Clamp(q.w, -1.0f, 1.0f)) * Mathf::Rad2Deg;
  float s = std::sqrt(Mathf::Max(0.0f, 1.0f - q.w * q.w));
  // With almost no turn the axis is undefined, and right stands in to avoid dividing by zero.
  axis = s < 1e-6f ? Vector3::right() : Vector3{q.x / s, q.y / s, q.z / s};
}

inline std::ostream& operator<<(std::ostream& os, Quaternion q) {
  return os << '(' << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ')';
}

}  // namespace ra
