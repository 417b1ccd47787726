#pragma once
// Conversions between the engine's math types and Bullet's (internal to the physics module).
// Both are single precision and share the quaternion convention (x, y, z, w; v' = q v q*), so
// vectors and rotations map one to one. The engine's axes are left-handed; Bullet only ever
// sees the numbers and applies every law with the same cross-product formula, so the world
// it simulates is the exact mirror of a right-handed one, which behaves the same.

#include <LinearMath/btQuaternion.h>
#include <LinearMath/btTransform.h>
#include <LinearMath/btVector3.h>

#include "platform/engine/Quaternion.h"
#include "platform/engine/Vector.h"

namespace ra {

inline btVector3 ToBt(Vector3 v) { return {v.x, v.y, v.z}; }
inline Vector3 ToRa(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(Quaternion q) { return {q.x, q.y, q.z, q.w}; }
inline Quaternion ToRa(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }
inline btTransform ToBt(Vector3 p, Quaternion q) { return btTransform(ToBt(q), ToBt(p)); }

}  // namespace ra
