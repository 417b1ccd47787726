#pragma once
// Makes the physics components available to content files:
//
//   {"type": "Rigidbody", "mass": 1000, "drag": 0, "angularDrag": 0.05, "useGravity": true,
//    "isKinematic": false, "constraints": ["FreezeRotationX", "FreezeRotationZ"],
//    "centerOfMass": [0, -0.3, 0], "maxAngularVelocity": 7}
//   {"type": "BoxCollider", "size": [1, 1, 1], "center": [0, 0, 0], "isTrigger": false}
//   {"type": "SphereCollider", "radius": 0.5, ...}     (center, isTrigger as for boxes)
//   {"type": "CapsuleCollider", "radius": 0.5, "height": 2, "direction": 1, ...}
//   {"type": "MeshCollider", "vertices": [[0, 0, 0], [1, 0, 0], ...], ...}   (convex hull)
//   {"type": "WheelCollider", "radius": 0.5, "mass": 20, "wheelDampingRate": 0.25,
//    "suspensionDistance": 0.3, "forceAppPointDistance": 0, "center": [0, 0, 0],
//    "suspensionSpring": {"spring": 35000, "damper": 4500, "targetPosition": 0.5},
//    "forwardFriction": {"extremumSlip": 0.4, "extremumValue": 1, "asymptoteSlip": 0.8,
//                        "asymptoteValue": 0.5, "stiffness": 1},
//    "sidewaysFriction": {...}, "motorTorque": 0, "brakeTorque": 0, "steerAngle": 0}
//
// Every field may be left out (the component's default stays) and every collider takes
// "enabled". "constraints" is a name, a list of names (None, FreezePositionX/Y/Z,
// FreezeRotationX/Y/Z, FreezePosition, FreezeRotation, FreezeAll) or the bit mask as a number.
// A spring may give only some of its keys (the others keep their defaults); a friction curve
// gives all five, as the forward and sideways curves have different defaults.

#include <nlohmann/json.hpp>

#include "platform/content/FieldCodec.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/physics/WheelFrictionCurve.h"

namespace ra {

void RegisterPhysicsComponents();

// Declared here, before any use, so that every file reads constraints the same way (a list
// of names as well as one name).
template <>
struct FieldCodec<RigidbodyConstraints> {
  static bool Read(const nlohmann::json& j, RigidbodyConstraints& out, LoadContext& ctx);
};
template <>
struct FieldCodec<JointSpring> {
  static bool Read(const nlohmann::json& j, JointSpring& out, LoadContext& ctx);
};
template <>
struct FieldCodec<WheelFrictionCurve> {
  static bool Read(const nlohmann::json& j, WheelFrictionCurve& out, LoadContext& ctx);
};

}  // namespace ra
