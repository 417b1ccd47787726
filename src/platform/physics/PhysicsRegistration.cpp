/*
 * Teaches the component registry to build physics components from JSON. The FieldCodec readers
 * turn JSON into constraints, springs and friction curves, reporting bad input through the
 * LoadContext and returning false; RegisterPhysicsComponents ties property names to setters or
 * plain members. Readers carry on after an error where they can, so one load shows several
 * mistakes at once.
 */
#include "platform/physics/PhysicsRegistration.h"

#include <initializer_list>
#include <string>
#include <utility>

#include "platform/content/ComponentRegistry.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/SphereCollider.h"

namespace ra {

namespace {

using C = RigidbodyConstraints;
constexpr std::pair<const char*, C> kConstraintNames[] = {
    {"None", C::None},
    {"FreezePositionX", C::FreezePositionX},
    {"FreezePositionY", C::FreezePositionY},
    {"FreezePositionZ", C::FreezePositionZ},
    {"FreezeRotationX", C::FreezeRotationX},
    {"FreezeRotationY", C::FreezeRotationY},
    {"FreezeRotationZ", C::FreezeRotationZ},
    {"FreezePosition", C::FreezePosition},
    {"FreezeRotation", C::FreezeRotation},
    {"FreezeAll", C::FreezeAll},
};

// Adds the named bits to `out` rather than replacing it, which lets an array of names build up a
// mask. The caller must therefore clear `out` first. Anything but a known string falls through to
// the error, which lists every accepted name.
bool ReadConstraintName(const nlohmann::json& j, C& out, LoadContext& ctx) {
  if (j.is_string())
    for (const auto& [name, value] : kConstraintNames)
      if (j.get<std::string>() == name) {
        out = out | value;
        return true;
      }
  std::string names;
  for (const auto& [name, value] : kConstraintNames)
    names += names.empty() ? name : ", " + std::string(name);
  return ctx.Expected("one of " + names, j);
}

// Reads {"key": number, ...} into the listed float members; unless `every` key is required,
// keys left out keep their values. `check` says whether a value is allowed and, if not, what
// is (for the message).
template <class S>
bool ReadFloats(const nlohmann::json& j, S& out, const char* shape,
                std::initializer_list<std::pair<const char*, float S::*>> members, bool every,
                const char* (*check)(const char* key, float value), LoadContext& ctx) {
  if (!j.is_object()) return ctx.Expected(shape, j);
  bool ok = true;
  if (every) {
    // All missing keys go into one message, and reading continues so that faults in the keys that
    // are present are reported too.
    std::string missing;
    for (const auto& [name, m] : members)
      if (!j.contains(name))
        missing += (missing.empty() ? "\"" : ", \"") + std::string(name) + "\"";
    if (!missing.empty()) {
      ctx.Error("missing " + missing + "; give all of " + shape);
      ok = false;
    }
  }
  for (const auto& [key, value] : j.items()) {
    LoadContext::PathScope at(ctx, key);
    float S::*member = nullptr;
    for (const auto& [name, m] : members)
      if (key == name) member = m;
    if (!member) {
      ctx.Error(std::string("unknown key; expected ") + shape);
      ok = false;
      continue;
    }
    float v = 0;
    if (!FieldCodec<float>::Read(value, v, ctx)) {
      ok = false;
      continue;
    }
    // A null from `check` means the value is allowed; otherwise the text says what would be.
    if (const char* allowed = check(key.c_str(), v)) {
      ok = ctx.Expected(allowed, value) && ok;
      continue;
    }
    // Members are written as they are read, so after a failure `out` can hold a mix of new and old
    // values.
    out.*member = v;
  }
  return ok;
}

// Wheel settings live in WheelSettings, a base of WheelCollider: the registry wants members
// of the component type itself.
template <class V>
V WheelCollider::*Wheel(V WheelSettings::*member) {
  return static_cast<V WheelCollider::*>(member);
}

// Registers the two properties these colliders share and returns the entry, so the caller can
// chain its own. Both go through setters because a change has to reach ShapeChanged.
template <class T>
ComponentType& AddCollider(const char* name) {
  return ComponentRegistry::Get()
      .Add<T>(name)
      .Setter("center", &Collider::SetCenter)
      .Setter("isTrigger", &Collider::SetIsTrigger);
}

}  // namespace

// Accepts a bit mask, a single name or an array of names. An empty array is valid and freezes
// nothing.
bool FieldCodec<RigidbodyConstraints>::Read(const nlohmann::json& j, RigidbodyConstraints& out,
                                            LoadContext& ctx) {
  out = C::None;
  if (j.is_number_integer()) {
    const long long mask = j.get<long long>();
    // Refuses negative numbers and any bit outside FreezeAll: with 126 as the full mask, 6 passes,
    // while 1 and 128 each leave a stray bit and fail.
    if (mask < 0 || (mask & ~static_cast<long long>(C::FreezeAll)))
      return ctx.Expected("a mask of the freeze bits 2..64 (126 freezes all)", j);
    out = static_cast<C>(mask);
    return true;
  }
  if (!j.is_array()) return ReadConstraintName(j, out, ctx);
  bool ok = true;
  for (std::size_t i = 0; i < j.size(); ++i) {
    LoadContext::PathScope at(ctx, i);
    // The read stands before `&& ok` so that it still runs after an earlier failure; the other way
    // round, short-circuiting would skip the remaining names and their errors.
    ok = ReadConstraintName(j[i], out, ctx) && ok;
  }
  return ok;
}

// Keys may be left out: {"damper": 5} changes the damper and keeps the spring and target position
// already in `out`.
bool FieldCodec<JointSpring>::Read(const nlohmann::json& j, JointSpring& out, LoadContext& ctx) {
  return ReadFloats<JointSpring>(
      j, out, "{\"spring\": N/m, \"damper\": N·s/m, \"targetPosition\": 0..1}",
      {{"spring", &JointSpring::spring},
       {"damper", &JointSpring::damper},
       {"targetPosition", &JointSpring::targetPosition}},
      false,
      [](const char* key, float v) -> const char* {
        // Compares text, not addresses, since `key` points into the JSON key's own string. Only
        // the target position has an upper limit.
        if (std::string_view(key) == "targetPosition")
          return v >= 0 && v <= 1 ? nullptr : "a target position from 0 (extended) to 1";
        return v >= 0 ? nullptr : "a value of 0 or more";
      },
      ctx);
}

// Unlike the spring, a curve must give all five keys, so it never mixes given values with ones
// left over in `out`.
bool FieldCodec<WheelFrictionCurve>::Read(const nlohmann::json& j, WheelFrictionCurve& out,
                                          LoadContext& ctx) {
  return ReadFloats<WheelFrictionCurve>(
      j, out,
      "{\"extremumSlip\", \"extremumValue\", \"asymptoteSlip\", \"asymptoteValue\", "
      "\"stiffness\"}",
      {{"extremumSlip", &WheelFrictionCurve::extremumSlip},
       {"extremumValue", &WheelFrictionCurve::extremumValue},
       {"asymptoteSlip", &WheelFrictionCurve::asymptoteSlip},
       {"asymptoteValue", &WheelFrictionCurve::asymptoteValue},
       {"stiffness", &WheelFrictionCurve::stiffness}},
      true,
      [](const char*, float v) -> const char* { return v >= 0 ? nullptr : "a value of 0 or more"; },
      ctx);
}

void RegisterPhysicsComponents() {
  auto& r = ComponentRegistry::Get();
  r.Add<Rigidbody>("Rigidbody")
      .Setter("mass", &Rigidbody::SetMass)
      .Setter("drag", &Rigidbody::SetDrag)
      .Setter("angularDrag", &Rigidbody::SetAngularDrag)
      .Setter("useGravity", &Rigidbody::SetUseGravity)
      .Setter("isKinematic", &Rigidbody::SetIsKinematic)
      .Setter("constraints", &Rigidbody::SetConstraints)
      .Setter("centerOfMass", &Rigidbody::SetCenterOfMass)
      .Field("maxAngularVelocity", &Rigidbody::maxAngularVelocity);
  AddCollider<BoxCollider>("BoxCollider").Setter("size", &BoxCollider::SetSize);
  AddCollider<SphereCollider>("SphereCollider").Setter("radius", &SphereCollider::SetRadius);
  AddCollider<CapsuleCollider>("CapsuleCollider")
      .Setter("radius", &CapsuleCollider::SetRadius)
      .Setter("height", &CapsuleCollider::SetHeight)
      .Setter("direction", &CapsuleCollider::SetDirection);
  AddCollider<MeshCollider>("MeshCollider").Setter("vertices", &MeshCollider::SetVertices);
  // Registered without AddCollider, so a wheel has no "isTrigger" property. Its settings are plain
  // fields written directly, with Wheel() converting each base-class member pointer to the
  // component's type.
  r.Add<WheelCollider>("WheelCollider")
      .Setter("center", &Collider::SetCenter)
      .Field("radius", Wheel(&WheelSettings::radius))
      .Field("mass", Wheel(&WheelSettings::mass))
      .Field("wheelDampingRate", Wheel(&WheelSettings::wheelDampingRate))
      .Field("suspensionDistance", Wheel(&WheelSettings::suspensionDistance))
      .Field("forceAppPointDistance", Wheel(&WheelSettings::forceAppPointDistance))
      .Field("suspensionSpring", Wheel(&WheelSettings::suspensionSpring))
      .Field("forwardFriction", Wheel(&WheelSettings::forwardFriction))
      .Field("sidewaysFriction", Wheel(&WheelSettings::sidewaysFriction))
      .Field("motorTorque", Wheel(&WheelSettings::motorTorque))
      .Field("brakeTorque", Wheel(&WheelSettings::brakeTorque))
      .Field("steerAngle", Wheel(&WheelSettings::steerAngle));
}

}  // namespace ra
