#include "platform/physics/RaycastWheel.h"

#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>
#include <algorithm>
#include <cmath>

#include "platform/physics/BulletFilters.h"

namespace ra {

namespace {

constexpr int kFrictionPasses = 4;
constexpr float kDegPerRad = 57.29578f;

btRigidBody* DynamicBody(const btCollisionObject* o) {
  auto* b = const_cast<btRigidBody*>(btRigidBody::upcast(o));
  return b && b->getInvMass() > 0 ? b : nullptr;
}

btVector3 VelocityAt(const btCollisionObject* o, const btVector3& p) {
  const btRigidBody* b = btRigidBody::upcast(o);
  return b ? b->getVelocityInLocalPoint(p - b->getCenterOfMassPosition()) : btVector3(0, 0, 0);
}

// How much the speed at `p` along `n` changes per unit impulse there (0 for null), with the
// body's linear and angular factors as applyImpulse uses them.
float InverseMassAt(const btRigidBody* b, const btVector3& p, const btVector3& n) {
  if (!b) return 0;
  const btVector3 r = p - b->getCenterOfMassPosition();
  const btVector3 ln = n * b->getLinearFactor();
  const btVector3 dw = (b->getInvInertiaTensorWorld() * r.cross(ln)) * b->getAngularFactor();
  return b->getInvMass() * ln.dot(n) + dw.dot(r.cross(n));
}

void Push(btRigidBody& chassis, btRigidBody* ground, const btVector3& impulse, const btVector3& p) {
  chassis.applyImpulse(impulse, p - chassis.getCenterOfMassPosition());
  if (ground) {
    ground->activate();
    ground->applyImpulse(-impulse, p - ground->getCenterOfMassPosition());
  }
}

btVector3 RelativeVelocity(const btRigidBody& chassis, const WheelState& st) {
  return chassis.getVelocityInLocalPoint(st.applyAt - chassis.getCenterOfMassPosition()) -
         VelocityAt(st.ground, st.applyAt);
}

// Ray, suspension, spin and friction limits of one wheel.
void Prepare(btCollisionWorld& world, btRigidBody& chassis, const WheelSettings& s,
             WheelState& st, float dt) {
  const btTransform frame = chassis.getCenterOfMassTransform() * st.mount;
  const btMatrix3x3 basis =
      frame.getBasis() * btMatrix3x3(btQuaternion(btVector3(0, 1, 0), s.steerAngle / kDegPerRad));
  const btVector3 up = basis.getColumn(1);
  const float r = std::max(s.radius * st.scale, 1e-3f);
  const float travel = std::max(s.suspensionDistance * st.scale, 0.0f);
  st.rimRadius = r;
  st.inertia = std::max(0.5f * s.mass * r * r, 1e-4f);

  // Spin: motor with implicit bearing damping, then the brake, which stops at zero.
  st.omega = (st.omega + s.motorTorque * dt / st.inertia) /
             (1.0f + std::max(s.wheelDampingRate, 0.0f) * dt / st.inertia);
  const float brake = std::max(s.brakeTorque, 0.0f) * dt / st.inertia;
  st.omega = std::fabs(st.omega) <= brake ? 0.0f : st.omega - std::copysign(brake, st.omega);

  const btVector3 top = frame.getOrigin() + up * r;
  const btVector3 bottom = frame.getOrigin() - up * (travel + r);
  ClosestRayHit ray(top, bottom, st.rayMask, st.owner);
  world.rayTest(top, bottom, ray);
  st.grounded = ray.hasHit();
  st.load = 0;
  st.forwardSlip = st.sidewaysSlip = 0;
  st.limitSide = st.limitForward = 0;
  if (!st.grounded) {
    st.extension = travel;
    st.ground = nullptr;
    st.groundChild = -1;
    return;
  }
  st.ground = ray.m_collisionObject;
  st.groundChild = ray.child;
  st.point = ray.point;
  st.normal = ray.normal.normalized();
  st.extension = std::clamp(ray.m_closestHitFraction * (travel + 2 * r) - 2 * r, 0.0f, travel);
  st.applyAt = st.point + up * (s.forceAppPointDistance * st.scale);
  btRigidBody* ground = DynamicBody(st.ground);

  // Suspension. x: compression beyond the rest point (m); u: compression speed (m/s).
  const JointSpring& spring = s.suspensionSpring;
  const float x = (travel - st.extension) - spring.targetPosition * travel;
  const float u = -RelativeVelocity(chassis, st).dot(up);
  const float k = std::max(spring.spring, 0.0f), c = std::max(spring.damper, 0.0f);
  const float soft = k * dt + c;
  const float invMass = InverseMassAt(&chassis, st.applyAt, up) + InverseMassAt(ground, st.applyAt, up);
  const float weight = std::max(-chassis.getGravity().dot(up), 0.0f) * st.sprungMass;
  float impulse = weight * dt + dt * (k * x + soft * u) / (1.0f + dt * invMass * soft);
  impulse = std::max(impulse, 0.0f);
  Push(chassis, ground, up * impulse, st.applyAt);
  st.load = impulse / dt;

  // Contact frame on the ground: the axle and the rolling direction, both along the surface.
  btVector3 side = basis.getColumn(0);
  side -= st.normal * st.normal.dot(side);
  if (side.length2() < 1e-8f) {  // standing on a wall: no grip
    st.load = 0;
    return;
  }
  side.normalize();
  st.sideways = side;
  st.forward = side.cross(st.normal);

  const btVector3 v = RelativeVelocity(chassis, st);
  const float vLong = v.dot(st.forward), vLat = v.dot(st.sideways);
  const float rim = st.omega * r;
  st.forwardSlip = (rim - vLong) / (std::max(std::fabs(vLong), std::fabs(rim)) + 0.1f);
  st.sidewaysSlip = std::atan(vLat / (std::fabs(vLong) + 1.0f));
  st.limitForward = s.forwardFriction.Evaluate(st.forwardSlip) * st.load * dt;
  st.limitSide = s.sidewaysFriction.Evaluate(st.sidewaysSlip) * st.load * dt;
  st.kSide = InverseMassAt(&chassis, st.applyAt, st.sideways) +
             InverseMassAt(ground, st.applyAt, st.sideways);
  st.kForward = InverseMassAt(&chassis, st.applyAt, st.forward) +
                InverseMassAt(ground, st.applyAt, st.forward) + r * r / st.inertia;
  st.side = st.fwd = 0;
}

// One pass of friction impulses for one wheel; totals stay within the limits.
void Grip(btRigidBody& chassis, WheelState& st) {
  btRigidBody* ground = DynamicBody(st.ground);
  if (st.kSide > 0) {
    const float want = -RelativeVelocity(chassis, st).dot(st.sideways) / st.kSide;
    const float total = std::clamp(st.side + want, -st.limitSide, st.limitSide);
    Push(chassis, ground, st.sideways * (total - st.side), st.applyAt);
    st.side = total;
  }
  const float slip = st.omega * st.rimRadius - RelativeVelocity(chassis, st).dot(st.forward);
  const float total = std::clamp(st.fwd + slip / st.kForward, -st.limitForward, st.limitForward);
  const float delta = total - st.fwd;
  Push(chassis, ground, st.forward * delta, st.applyAt);
  st.omega -= delta * st.rimRadius / st.inertia;
  st.fwd = total;
}

}  // namespace

void SolveWheels(btCollisionWorld& world, btRigidBody& chassis, std::span<const WheelSlot> wheels,
                 float dt) {
  for (const WheelSlot& w : wheels) Prepare(world, chassis, *w.settings, *w.state, dt);
  for (int pass = 0; pass < kFrictionPasses; ++pass)
    for (const WheelSlot& w : wheels)
      if (w.state->load > 0) Grip(chassis, *w.state);
  for (const WheelSlot& w : wheels) {
    WheelState& st = *w.state;
    st.spinDegrees = std::fmod(st.spinDegrees + st.omega * dt * kDegPerRad, 360.0f);
    if (st.spinDegrees < 0) st.spinDegrees += 360.0f;
  }
}

void ComputeSprungMasses(std::span<const WheelSlot> wheels, float mass) {
  // Least-norm weights w with sum(w) = m and sum(w·x) = sum(w·z) = 0 (x, z: the wheel's
  // position about the centre of mass in the chassis plane): w = Aᵀλ with (AAᵀ)λ = (m, 0, 0).
  double s[3][3] = {};
  for (const WheelSlot& w : wheels) {
    const btVector3& p = w.state->mount.getOrigin();
    const double a[3] = {1.0, p.x(), p.z()};
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) s[i][j] += a[i] * a[j];
  }
  if (wheels.empty()) return;
  // Wheels in a line (or one wheel) leave a moment free: a little regularisation picks the
  // even split along that line.
  const double eps = 1e-6 * (1.0 + s[1][1] + s[2][2]);
  s[1][1] += eps;
  s[2][2] += eps;
  const double det = s[0][0] * (s[1][1] * s[2][2] - s[1][2] * s[2][1]) -
                     s[0][1] * (s[1][0] * s[2][2] - s[1][2] * s[2][0]) +
                     s[0][2] * (s[1][0] * s[2][1] - s[1][1] * s[2][0]);
  // λ = S⁻¹ (m, 0, 0)ᵀ: the first column of the inverse times m.
  const double l0 = (s[1][1] * s[2][2] - s[1][2] * s[2][1]) / det * mass;
  const double l1 = -(s[1][0] * s[2][2] - s[1][2] * s[2][0]) / det * mass;
  const double l2 = (s[1][0] * s[2][1] - s[1][1] * s[2][0]) / det * mass;
  double sum = 0;
  for (const WheelSlot& w : wheels) {
    const btVector3& p = w.state->mount.getOrigin();
    w.state->sprungMass = static_cast<float>(std::max(0.0, l0 + l1 * p.x() + l2 * p.z()));
    sum += w.state->sprungMass;
  }
  // A centre of mass outside the wheels' footprint asks for negative loads; clamped, the rest
  // is scaled back to the full mass.
  if (sum <= 0) {
    for (const WheelSlot& w : wheels)
      w.state->sprungMass = mass / static_cast<float>(wheels.size());
    return;
  }
  for (const WheelSlot& w : wheels)
    w.state->sprungMass = static_cast<float>(w.state->sprungMass * mass / sum);
}

}  // namespace ra
