#include "platform/physics/PhysicsSystem.h"

// Sections: the world · registration · the step · bringing the world up to date · bodies ·
// wheels and triggers · after the step · queries and settings.

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cassert>
#include <cmath>

#include "platform/content/Content.h"
#include "platform/content/FieldCodec.h"
#include "platform/content/LoadContext.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Layers.h"
#include "platform/engine/Strings.h"
#include "platform/engine/Time.h"
#include "platform/physics/BulletFilters.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/Collider.h"
#include "platform/physics/ContactReport.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RaycastWheel.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"

namespace ra {

namespace {

// userIndex of a Bullet collision object: what its userPointer is.
constexpr int kBodyTag = 1;      // a Rigidbody
constexpr int kColliderTag = 2;  // a Collider (static or trigger object)
// Colliders one body carries at most (solid and trigger); our robots have about a dozen.
constexpr std::size_t kMaxCollidersPerBody = 64;

// Re-places the broadphase box of a static object a script moved, in the broadphase set its
// leaf is in (as btCollisionWorld::updateSingleAabb boxes it). Bullet's own setAabb would file
// the leaf back among the moving ones on every move; the broadphase walks the moving leaves
// over themselves each step, and the drawn arms' overlapping segments met one another there
// thousands of times a step for the filter to drop every pair. A static leaf settles in the
// resting set, which is walked only against the moving leaves: all a static object may meet.
void MoveStaticLeaf(btDbvtBroadphase& broadphase, btCollisionObject& o) {
  btVector3 lo, hi;
  o.getCollisionShape()->getAabb(o.getWorldTransform(), lo, hi);
  const btVector3 threshold(gContactBreakingThreshold, gContactBreakingThreshold,
                            gContactBreakingThreshold);
  lo -= threshold;
  hi += threshold;
  auto* proxy = static_cast<btDbvtProxy*>(o.getBroadphaseHandle());
  btDbvt& set = broadphase.m_sets[proxy->stage == btDbvtBroadphase::STAGECOUNT ? 1 : 0];
  btDbvtVolume box = btDbvtVolume::FromMM(lo, hi);
  set.update(proxy->leaf, box, btVector3(0, 0, 0), gDbvtMargin);
  proxy->m_aabbMin = lo;
  proxy->m_aabbMax = hi;
  broadphase.m_needcleanup = true;
}

// Objects on a layer outside 0..31 (a script's mistake) collide as layer 0.
int SafeLayer(int layer) { return CollisionMatrix::Valid(layer) ? layer : 0; }
int Bit(int layer) { return static_cast<int>(1u << SafeLayer(layer)); }

// Pose of a point `center` of `t`'s local space in the frame of its ancestor `top`
// (position and rotation only; `top`'s own scale applied), built from local values alone so
// that a moving body gives bit-identical results every step.
void RelativePose(const Transform* t, const Transform* top, Vector3 center, Vector3& position,
                  Quaternion& rotation) {
  Vector3 p = center;
  Quaternion q = Quaternion::identity();
  for (; t != top; t = t->parent()) {
    p = t->localPosition() + t->localRotation() * Vector3::Scale(t->localScale(), p);
    q = t->localRotation() * q;
  }
  position = Vector3::Scale(top->lossyScale(), p);
  rotation = q;
}

// Volume of a collider's shape (m³), for splitting a body's mass among its colliders.
float Volume(const btCollisionShape* shape) {
  switch (shape->getShapeType()) {
    case BOX_SHAPE_PROXYTYPE: {
      btVector3 h = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
      return 8.0f * h.x() * h.y() * h.z();
    }
    case SPHERE_SHAPE_PROXYTYPE: {
      float r = static_cast<const btSphereShape*>(shape)->getRadius();
      return 4.18879f * r * r * r;
    }
    case CAPSULE_SHAPE_PROXYTYPE: {
      auto* c = static_cast<const btCapsuleShape*>(shape);
      float r = c->getRadius();
      return 3.14159265f * r * r * (2.0f * c->getHalfHeight() + 1.33333f * r);
    }
    default: {
      btVector3 lo, hi;
      shape->getAabb(btTransform::getIdentity(), lo, hi);
      btVector3 d = hi - lo;
      return d.x() * d.y() * d.z();
    }
  }
}

// Wakes every body whose bounds meet `object`'s: it is about to appear, move or vanish, and a
// body asleep on it must notice.
struct Waker : btBroadphaseAabbCallback {
  bool process(const btBroadphaseProxy* proxy) override {
    static_cast<const btCollisionObject*>(proxy->m_clientObject)->activate();
    return true;
  }
};

}  // namespace

// --- the world ----------------------------------------------------------------------------------

struct PhysicsSystem::World {
  explicit World(PhysicsSystem* owner) {
    dynamics.setGravity(ToBt(owner->gravity_));
    dynamics.getPairCache()->setOverlapFilterCallback(&filter);
    dynamics.setInternalTickCallback(&PhysicsSystem::PreTick, owner, true);
    // New pairs are found once per step, in one walk of the tree over itself, instead of a
    // walk for every box that moved: scripts move static triggers by the hundred (drawn arms).
    broadphase.m_deferedcollide = true;
    // Bullet re-boxes only the objects awake; static ones are re-boxed as they move
    // (MoveStaticLeaf), bodies asleep as their shape changes (UpdateMass).
    dynamics.setForceUpdateAllAabbs(false);
    UseSphereBoxTest(dispatcher);
  }
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld dynamics{&dispatcher, &broadphase, &solver, &config};
  OwnerFilter filter;
  std::vector<WheelSlot> slots;     // scratch for the wheel pass
  std::vector<btDbvtVolume> moved;  // boxes static objects left and entered this sync
};

PhysicsSystem::PhysicsSystem()
    : world_(std::make_unique<World>(this)), contacts_(std::make_unique<ContactReport>()) {
  InstallChildShapeFilter();
}

PhysicsSystem::~PhysicsSystem() {
  // The engine destroys every object before its systems; anything still registered here is
  // a component that outlived its engine's objects, which the engine never allows.
  assert(bodies_.empty() && colliders_.empty() &&
         "physics components outlived the engine's objects; destroy objects before systems");
}

PhysicsSystem* PhysicsSystem::Find() {
  return Engine::HasCurrent() ? Engine::Current().GetSystem<PhysicsSystem>() : nullptr;
}

PhysicsSystem* InstallPhysics(Engine& engine) {
  if (PhysicsSystem* existing = engine.GetSystem<PhysicsSystem>()) return existing;
  PhysicsSystem* system = engine.AddSystem(std::make_unique<PhysicsSystem>());
  if (const nlohmann::json* section = Content::Section("physics"))
    system->ApplySettings(*section, Content::DisplayName("project.json"), engine);
  return system;
}

void PhysicsSystem::SetGravity(Vector3 gravity) {
  gravity_ = gravity;
  world_->dynamics.setGravity(ToBt(gravity));
  // Bodies keep their own copy; those that ignore gravity keep none.
  for (Rigidbody* rb : bodies_) {
    if (!rb->useGravity_ || rb->kinematic_) continue;
    rb->body_->setGravity(ToBt(gravity));
    rb->body_->activate();
  }
}

btDiscreteDynamicsWorld& PhysicsSystem::bulletWorld() { return world_->dynamics; }

void PhysicsSystem::SceneUnloaded() { ResetWorld(); }

void PhysicsSystem::ResetWorld() {
  for (Rigidbody* rb : bodies_)
    if (rb->inWorld_) RemoveBody(rb);
  for (Collider* c : colliders_) {
    Detach(c);
    Queue(c);
  }
  contacts_->Clear();
  world_ = std::make_unique<World>(this);
  for (Rigidbody* rb : bodies_) rb->massDirty_ = true;
}

// --- registration --------------------------------------------------------------------------------

void PhysicsSystem::Register(Rigidbody* rb) {
  rb->system_ = this;
  rb->serial_ = nextSerial_++;
  rb->inWorld_ = false;
  rb->massDirty_ = rb->wheelsDirty_ = true;
  rb->body_->setUserIndex2(rb->serial_);
  rb->body_->setLinearVelocity(btVector3(0, 0, 0));
  rb->body_->setAngularVelocity(btVector3(0, 0, 0));
  bodies_.push_back(rb);
  // Colliders below it may be static or belong to a body further up: sort them out again.
  for (Collider* c : rb->gameObject()->GetComponentsInChildren<Collider>())
    if (c->system_ == this) Queue(c);
}

void PhysicsSystem::Unregister(Rigidbody* rb) {
  if (rb->inWorld_) RemoveBody(rb);
  std::vector<Collider*> attached = rb->colliders_;
  attached.insert(attached.end(), rb->triggers_.begin(), rb->triggers_.end());
  attached.insert(attached.end(), rb->wheels_.begin(), rb->wheels_.end());
  for (Collider* c : attached) {
    Detach(c);
    Queue(c);
  }
  std::erase(bodies_, rb);
  rb->system_ = nullptr;
}

void PhysicsSystem::Register(Collider* c) {
  c->system_ = this;
  c->listIndex_ = static_cast<int>(colliders_.size());
  colliders_.push_back(c);
  Queue(c);
}

void PhysicsSystem::Unregister(Collider* c) {
  Detach(c);
  const auto i = static_cast<std::size_t>(c->listIndex_);
  colliders_[i] = colliders_.back();
  colliders_[i]->listIndex_ = c->listIndex_;
  colliders_.pop_back();
  c->listIndex_ = -1;
  c->queued_ = false;
  c->system_ = nullptr;
}

void PhysicsSystem::Invalidate(Collider* c) {
  Detach(c);
  c->shape_.reset();
  Queue(c);
}

void PhysicsSystem::Queue(Collider* c) {
  c->resolved_ = false;
  if (c->queued_) return;
  c->queued_ = true;
  queue_.emplace_back(c);
}

// --- the step ------------------------------------------------------------------------------------

void PhysicsSystem::FixedStep(float dt) {
  SyncIn();
  for (Rigidbody* rb : bodies_)
    if (rb->inWorld_) ApplyPushes(rb);
  world_->dynamics.stepSimulation(dt, 0);
  SweepFastBodies();
  WriteBack();
  contacts_->Record(world_->dispatcher);
  contacts_->Dispatch();
}

void PhysicsSystem::PreTick(btDynamicsWorld* world, float dt) {
  static_cast<PhysicsSystem*>(world->getWorldUserInfo())->RunWheels(dt);
}

void PhysicsSystem::RunWheels(float dt) {
  for (Rigidbody* rb : bodies_) {
    if (rb->wheels_.empty() || !rb->inWorld_ || rb->kinematic_) continue;
    auto& slots = world_->slots;
    slots.clear();
    for (WheelCollider* w : rb->wheels_) slots.push_back({w, w->state_.get()});
    SolveWheels(world_->dynamics, *rb->body_, slots, dt);
    // The ground as a handle: its Bullet object may be gone by the time a script asks.
    for (WheelCollider* w : rb->wheels_) {
      const WheelState& st = *w->state_;
      w->ground_ = st.grounded ? ColliderAt(st.ground, st.groundChild) : nullptr;
    }
  }
}

void PhysicsSystem::SyncTransforms() {
  SyncIn();
  world_->dynamics.updateAabbs();
}

// --- bringing the world up to date ---------------------------------------------------------------

void PhysicsSystem::SyncIn() {
  if (matrixChanged_) {
    matrixChanged_ = false;
    for (Collider* c : colliders_) Queue(c);
  }
  for (std::size_t i = 0; i < colliders_.size(); ++i)
    if (colliders_[i]->resolved_) CheckCollider(colliders_[i]);
  WakeMoved();
  ResolveQueued();
  for (Rigidbody* rb : bodies_) CheckBody(rb);
}

void PhysicsSystem::CheckCollider(Collider* c) {
  // Re-parented (anywhere up the chain) or re-layered: sort it out from scratch.
  std::size_t depth = 0;
  for (Transform* t = c->transform()->parent(); t; t = t->parent(), ++depth)
    if (depth >= c->chain_.size() || c->chain_[depth] != t) return Queue(c);
  if (depth != c->chain_.size() || c->gameObject()->layer != c->layer_) return Queue(c);
  const Vector3 scale = c->transform()->lossyScale();
  const bool wheel = c->isWheel_;
  if (!wheel && scale != c->shapeScale_) return Queue(c);

  Vector3 p;
  Quaternion q;
  if (Rigidbody* rb = c->body_) {
    RelativePose(c->transform(), rb->transform(), c->center_, p, q);
    if (p == c->posePosition_ && q == c->poseRotation_ && (!wheel || scale == c->shapeScale_))
      return;
    c->posePosition_ = p;
    c->poseRotation_ = q;
    c->shapeScale_ = scale;
    if (wheel) {
      rb->wheelsDirty_ = true;
    } else if (!c->isTrigger_) {
      rb->massDirty_ = true;  // a compound child moved within its body
    }
    return;
  }
  if (!c->objectInWorld_) return;
  Transform* t = c->transform();
  q = t->rotation();
  p = t->position() + q * Vector3::Scale(scale, c->center_);
  if (p == c->posePosition_ && q == c->poseRotation_) return;
  c->posePosition_ = p;
  c->poseRotation_ = q;
  // What it leaves and what it enters wakes once every collider is in place (WakeMoved).
  btCollisionObject* o = c->object_.get();
  btVector3 lo, hi;
  o->getCollisionShape()->getAabb(o->getWorldTransform(), lo, hi);
  world_->moved.push_back(btDbvtVolume::FromMM(lo, hi));
  o->setWorldTransform(ToBt(p, q));
  MoveStaticLeaf(world_->broadphase, *o);
  o->getCollisionShape()->getAabb(o->getWorldTransform(), lo, hi);
  world_->moved.push_back(btDbvtVolume::FromMM(lo, hi));
}

void PhysicsSystem::WakeMoved() {
  // As WakeAround before and after each move would, in one pass: waking only touches a body's
  // activation, which no move reads, and only a body (neither static nor kinematic) wakes. The
  // broadphase tests its leaves' boxes, and so does this.
  std::vector<btDbvtVolume>& moved = world_->moved;
  if (moved.empty()) return;
  btDbvtVolume all = moved.front();
  for (const btDbvtVolume& box : moved) Merge(all, box, all);
  for (Rigidbody* rb : bodies_) {
    const btBroadphaseProxy* proxy = rb->inWorld_ ? rb->body_->getBroadphaseHandle() : nullptr;
    if (!proxy) continue;
    const btDbvtVolume& leaf = static_cast<const btDbvtProxy*>(proxy)->leaf->volume;
    if (!Intersect(leaf, all)) continue;
    for (const btDbvtVolume& box : moved)
      if (Intersect(leaf, box)) {
        rb->body_->activate();
        break;
      }
  }
  moved.clear();
}

void PhysicsSystem::ResolveQueued() {
  for (std::size_t i = 0; i < queue_.size(); ++i) {
    Collider* c = queue_[i].get();
    if (!c || c->system_ != this || !c->queued_) continue;
    c->queued_ = false;
    Resolve(c);
  }
  queue_.clear();
}

void PhysicsSystem::Resolve(Collider* c) {
  Detach(c);
  Transform* t = c->transform();
  c->chain_.clear();
  for (Transform* a = t->parent(); a; a = a->parent()) c->chain_.push_back(a);
  c->layer_ = c->gameObject()->layer;
  c->resolved_ = true;

  Rigidbody* rb = nullptr;
  for (Transform* a = t; a && !rb; a = a->parent()) {
    Rigidbody* r = a->gameObject()->GetComponent<Rigidbody>();
    if (r && r->system_ == this) rb = r;
  }
  const Vector3 scale = t->lossyScale();
  if (rb) {
    RelativePose(t, rb->transform(), c->center_, c->posePosition_, c->poseRotation_);
  } else {
    c->poseRotation_ = t->rotation();
    c->posePosition_ = t->position() + c->poseRotation_ * Vector3::Scale(scale, c->center_);
  }

  if (c->isWheel_) {
    auto* wheel = static_cast<WheelCollider*>(c);
    c->shapeScale_ = scale;
    if (!rb) return;  // a wheel without a body has nothing to carry
    c->body_ = rb;
    rb->wheels_.push_back(wheel);
    rb->wheelsDirty_ = true;
    return;
  }

  if (rb && rb->colliders_.size() + rb->triggers_.size() >= kMaxCollidersPerBody) {
    // Every collider of a body meets every collider of whatever it overlaps: a pickup of
    // thousands of colliders would fill the memory with contact pairs. The first ones work.
    if (!rb->tooManyColliders_)
      Debug::LogError(Str("physics: the body on '", rb->gameObject()->name, "' has more than ",
                          kMaxCollidersPerBody, " colliders; '", c->gameObject()->name,
                          "' and any further ones are left out of the physics"));
    rb->tooManyColliders_ = true;
    return;
  }
  if (!c->shape_ || scale != c->shapeScale_) {
    c->shapeScale_ = scale;
    c->shape_ = c->CreateShape(scale);
  }
  if (!c->shape_) return;  // nothing to collide with (a mesh without points)
  const int layer = SafeLayer(c->layer_);
  TagShape(c->shape_.get(), layer, matrix_.row(layer));

  if (rb && !c->isTrigger_) {
    c->body_ = rb;
    rb->colliders_.push_back(c);
    rb->shape_->addChildShape(ToBt(c->posePosition_ - rb->bodyCenter_, c->poseRotation_),
                              c->shape_.get());
    rb->massDirty_ = true;
    return;
  }
  // A static collider, or a trigger: an object of its own.
  if (!c->object_) c->object_ = std::make_unique<btCollisionObject>();
  btCollisionObject* o = c->object_.get();
  o->setCollisionShape(c->shape_.get());
  o->setUserPointer(c);
  o->setUserIndex(kColliderTag);
  int flags = c->isTrigger_ ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0;
  if (rb) {
    // Follows its body: moved every step, never asleep, never meets its own body.
    flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    o->forceActivationState(DISABLE_DEACTIVATION);
    o->setUserIndex2(rb->serial_);
    c->body_ = rb;
    rb->triggers_.push_back(c);
  } else {
    flags |= btCollisionObject::CF_STATIC_OBJECT;
    o->forceActivationState(ISLAND_SLEEPING);
    o->setUserIndex2(0);
    o->setWorldTransform(ToBt(c->posePosition_, c->poseRotation_));
  }
  o->setCollisionFlags(flags);
  AddObject(c);
}

void PhysicsSystem::Detach(Collider* c) {
  if (c->objectInWorld_) RemoveObject(c);
  c->resolved_ = false;
  Rigidbody* rb = c->body_;
  if (!rb) return;
  c->body_ = nullptr;
  if (c->isWheel_) {
    std::erase(rb->wheels_, static_cast<WheelCollider*>(c));
    rb->wheelsDirty_ = true;
    return;
  }
  if (std::erase(rb->triggers_, c)) return;
  // A compound child: Bullet removes by swapping the last child into its place; mirror that.
  auto it = std::find(rb->colliders_.begin(), rb->colliders_.end(), c);
  if (it == rb->colliders_.end()) return;
  if (rb->body_->getCollisionShape() == c->shape_.get()) {
    // The body collided through this shape alone (see UpdateMass): it goes back to its
    // compound, out of the world and in again so Bullet drops what it built for the shape.
    const bool inWorld = rb->inWorld_;
    if (inWorld) RemoveBody(rb);
    rb->body_->setCollisionShape(rb->shape_.get());
    if (inWorld) AddBody(rb);
  }
  const int index = static_cast<int>(it - rb->colliders_.begin());
  rb->shape_->removeChildShapeByIndex(index);
  *it = rb->colliders_.back();
  rb->colliders_.pop_back();
  rb->massDirty_ = true;
  if (rb->inWorld_) WakeAround(rb->body_.get());
}

// --- bodies --------------------------------------------------------------------------------------

void PhysicsSystem::CheckBody(Rigidbody* rb) {
  Transform* t = rb->transform();
  const Vector3 p = t->position();
  const Quaternion q = t->rotation();
  btRigidBody& body = *rb->body_;
  const bool moved = !rb->inWorld_ || p != rb->writtenPosition_ || q != rb->writtenRotation_;
  rb->writtenPosition_ = p;
  rb->writtenRotation_ = q;
  if (rb->massDirty_) UpdateMass(rb);
  if (moved || rb->kinematic_) {
    // The script's pose wins; velocities stay as they were.
    const btTransform centre =
        ToBt(p, q) * btTransform(btQuaternion::getIdentity(), ToBt(rb->bodyCenter_));
    body.setWorldTransform(centre);
    if (!rb->kinematic_) body.setInterpolationWorldTransform(centre);
    if (!rb->inWorld_) {
      body.setInterpolationWorldTransform(centre);
      AddBody(rb);
    }
    body.activate();
  }
  // Bodies on wheels never sleep (a robot left idle must still drive off); others may, and
  // fall back to that once their wheels are gone.
  const int state = body.getActivationState();
  if (!rb->kinematic_) {
    const bool awake = state == ACTIVE_TAG || state == WANTS_DEACTIVATION;
    if (!rb->wheels_.empty() && awake) body.forceActivationState(DISABLE_DEACTIVATION);
    if (rb->wheels_.empty() && state == DISABLE_DEACTIVATION) body.forceActivationState(ACTIVE_TAG);
  }
  UpdateWheels(rb);
  PlaceTriggers(rb);
  rb->stepVelocity_ = ToRa(body.getLinearVelocity());
  rb->awake_ = body.isActive();
}

void PhysicsSystem::UpdateMass(Rigidbody* rb) {
  rb->massDirty_ = false;
  rb->wheelsDirty_ = true;
  btCompoundShape& shape = *rb->shape_;
  const std::size_t n = rb->colliders_.size();

  // Split the mass by volume; the centre of mass (unless set) is the weighted centre.
  std::vector<float> share(n);
  float total = 0;
  for (std::size_t i = 0; i < n; ++i) total += share[i] = Volume(rb->colliders_[i]->shape_.get());
  for (std::size_t i = 0; i < n; ++i)
    share[i] = rb->mass_ * (total > 0 ? share[i] / total : 1.0f / static_cast<float>(n));
  const Vector3 oldCentre = rb->bodyCenter_;
  if (!rb->explicitCenter_) {
    Vector3 c;
    for (std::size_t i = 0; i < n; ++i) c += rb->colliders_[i]->posePosition_ * share[i];
    rb->centerOfMass_ = n > 0 && rb->mass_ > 0 ? c / rb->mass_ : Vector3{};
  }
  const btVector3 com = ToBt(rb->centerOfMass_);

  // Children about the centre of mass, and the inertia tensor about it (diagonal kept).
  btMatrix3x3 tensor(0, 0, 0, 0, 0, 0, 0, 0, 0);
  for (std::size_t i = 0; i < n; ++i) {
    Collider* c = rb->colliders_[i];
    const btTransform child = ToBt(c->posePosition_ - rb->centerOfMass_, c->poseRotation_);
    shape.updateChildTransform(static_cast<int>(i), child, false);
    btVector3 local;
    c->shape_->calculateLocalInertia(share[i], local);
    const btMatrix3x3& r = child.getBasis();
    tensor += r.scaled(local) * r.transpose();
    const btVector3 d = child.getOrigin();
    const float d2 = d.length2();
    tensor += btMatrix3x3(d2 - d.x() * d.x(), -d.x() * d.y(), -d.x() * d.z(), -d.y() * d.x(),
                          d2 - d.y() * d.y(), -d.y() * d.z(), -d.z() * d.x(), -d.z() * d.y(),
                          d2 - d.z() * d.z()) *
              share[i];
  }
  shape.recalculateLocalAabb();
  btVector3 inertia(tensor[0][0], tensor[1][1], tensor[2][2]);
  // No colliders: a ball of about a metre; never a zero axis, which Bullet reads as "free".
  if (n == 0) inertia = btVector3(1, 1, 1) * (0.1f * rb->mass_);
  inertia.setMax(btVector3(1, 1, 1) * (1e-4f * rb->mass_ + 1e-6f));

  btRigidBody& body = *rb->body_;
  if (rb->inWorld_ && !(rb->centerOfMass_ == oldCentre)) {
    // The body's origin is its centre of mass: move it under the object, keeping the
    // object where it is and its points moving as they did.
    const btTransform object =
        body.getWorldTransform() * btTransform(btQuaternion::getIdentity(), -ToBt(oldCentre));
    const btVector3 shift = object.getBasis() * (com - ToBt(oldCentre));
    body.setLinearVelocity(body.getLinearVelocity() + body.getAngularVelocity().cross(shift));
    const btTransform centre = object * btTransform(btQuaternion::getIdentity(), com);
    body.setWorldTransform(centre);
    body.setInterpolationWorldTransform(centre);
  }
  rb->bodyCenter_ = rb->centerOfMass_;
  rb->ApplyMassProperties(inertia);
  if (rb->inWorld_) world_->dynamics.updateSingleAabb(rb->body_.get());  // it may be asleep

  // Fast-motion sweeps once a step moves the body by half its thinnest extent.
  btVector3 lo, hi;
  shape.getAabb(btTransform::getIdentity(), lo, hi);
  const btVector3 half = (hi - lo) * 0.5f;
  rb->ccdThreshold_ = n > 0 ? 0.5f * std::min({half.x(), half.y(), half.z()}) : 0.0f;

  // Filter from the layers of the colliders; re-adding drops stale pairs and finds new ones.
  int group = 0, mask = 0;
  for (Collider* c : rb->colliders_) {
    group |= Bit(c->layer_);
    mask |= static_cast<int>(matrix_.row(SafeLayer(c->layer_)));
  }
  rb->group_ = group;
  rb->mask_ = mask;
  const bool inWorld = rb->inWorld_;
  if (inWorld) RemoveBody(rb);
  // A body of one collider centred on its centre of mass (a crate, a ball) collides through
  // that collider's shape itself: Bullet's compound pass costs much on a heap of props.
  const bool single = n == 1 && shape.getChildTransform(0) == btTransform::getIdentity();
  body.setCollisionShape(single ? rb->colliders_[0]->shape_.get() : &shape);
  if (inWorld) AddBody(rb);
}

void PhysicsSystem::AddBody(Rigidbody* rb) {
  btRigidBody* body = rb->body_.get();
  body->setUserPointer(rb);
  body->setUserIndex(kBodyTag);
  body->setUserIndex2(rb->serial_);
  world_->dynamics.addRigidBody(body, rb->group_, rb->mask_);
  rb->inWorld_ = true;
}

void PhysicsSystem::RemoveBody(Rigidbody* rb) {
  WakeAround(rb->body_.get());
  world_->dynamics.removeRigidBody(rb->body_.get());
  rb->inWorld_ = false;
}

void PhysicsSystem::AddObject(Collider* c) {
  world_->dynamics.addCollisionObject(c->object_.get(), Bit(c->layer_),
                                      static_cast<int>(matrix_.row(SafeLayer(c->layer_))));
  c->objectInWorld_ = true;
  WakeAround(c->object_.get());
}

void PhysicsSystem::RemoveObject(Collider* c) {
  WakeAround(c->object_.get());
  world_->dynamics.removeCollisionObject(c->object_.get());
  c->objectInWorld_ = false;
}

void PhysicsSystem::WakeAround(const btCollisionObject* object) {
  if (!object->getBroadphaseHandle()) return;
  btVector3 lo, hi;
  object->getCollisionShape()->getAabb(object->getWorldTransform(), lo, hi);
  Waker waker;
  world_->broadphase.aabbTest(lo, hi, waker);
}

void PhysicsSystem::ApplyPushes(Rigidbody* rb) {
  const Vector3 zero;
  if (rb->force_ == zero && rb->torque_ == zero && rb->impulse_ == zero &&
      rb->angularImpulse_ == zero)
    return;
  btRigidBody& body = *rb->body_;
  if (!rb->kinematic_) {
    body.activate();
    body.applyCentralForce(ToBt(rb->force_));
    body.applyTorque(ToBt(rb->torque_));
    body.applyCentralImpulse(ToBt(rb->impulse_));
    body.applyTorqueImpulse(ToBt(rb->angularImpulse_));
  }
  rb->force_ = rb->torque_ = rb->impulse_ = rb->angularImpulse_ = zero;
}

// --- wheels and triggers -------------------------------------------------------------------------

void PhysicsSystem::UpdateWheels(Rigidbody* rb) {
  if (rb->wheels_.empty()) return;
  for (WheelCollider* w : rb->wheels_) {
    WheelState& st = *w->state_;
    st.mount = ToBt(w->posePosition_ - rb->bodyCenter_, w->poseRotation_);
    st.scale = std::fabs(w->shapeScale_.y);
    st.rayMask = matrix_.row(SafeLayer(w->layer_));
    st.owner = rb->serial_;
  }
  if (!rb->wheelsDirty_) return;
  rb->wheelsDirty_ = false;
  auto& slots = world_->slots;
  slots.clear();
  for (WheelCollider* w : rb->wheels_) slots.push_back({w, w->state_.get()});
  ComputeSprungMasses(slots, rb->mass_);
}

void PhysicsSystem::PlaceTriggers(Rigidbody* rb) {
  if (rb->triggers_.empty()) return;
  const btTransform object = rb->body_->getWorldTransform() *
                             btTransform(btQuaternion::getIdentity(), -ToBt(rb->bodyCenter_));
  for (Collider* c : rb->triggers_)
    c->object_->setWorldTransform(object * ToBt(c->posePosition_, c->poseRotation_));
}

// --- after the step ------------------------------------------------------------------------------

void PhysicsSystem::SweepFastBodies() {
  for (Rigidbody* rb : bodies_) {
    btRigidBody& body = *rb->body_;
    if (!rb->inWorld_ || rb->kinematic_ || rb->ccdThreshold_ <= 0 || !body.isActive()) continue;
    const btTransform start = ToBt(rb->writtenPosition_, rb->writtenRotation_) *
                              btTransform(btQuaternion::getIdentity(), ToBt(rb->bodyCenter_));
    const btTransform end = body.getWorldTransform();
    const btVector3 motion = end.getOrigin() - start.getOrigin();
    if (motion.length2() <= rb->ccdThreshold_ * rb->ccdThreshold_) continue;
    // Sweep every convex child along the step; stop at the first surface it runs into.
    const btCompoundShape& shape = *rb->shape_;
    float first = 1.0f;
    btVector3 normal(0, 0, 0);
    for (int i = 0; i < shape.getNumChildShapes(); ++i) {
      const btCollisionShape* child = shape.getChildShape(i);
      if (!child->isConvex()) continue;
      ClosestSweepHit hit(child, motion, rb->serial_, rb->group_, rb->mask_);
      world_->dynamics.convexSweepTest(static_cast<const btConvexShape*>(child),
                                       start * shape.getChildTransform(i),
                                       end * shape.getChildTransform(i), hit);
      if (hit.hasHit() && hit.m_closestHitFraction < first) {
        first = hit.m_closestHitFraction;
        normal = hit.normal;
      }
    }
    if (first >= 1.0f) continue;
    // Back off a centimetre so the next step starts just short of the surface.
    const float length = motion.length();
    const float f = std::max(0.0f, first - 0.01f / length);
    btTransform at;
    at.setOrigin(start.getOrigin() + motion * f);
    at.setRotation(start.getRotation().slerp(end.getRotation(), f));
    body.setWorldTransform(at);
    body.setInterpolationWorldTransform(at);
    const btVector3 v = body.getLinearVelocity();
    const float into = v.dot(normal);
    if (into < 0) body.setLinearVelocity(v - normal * into);
  }
}

void PhysicsSystem::WriteBack() {
  for (Rigidbody* rb : bodies_) {
    btRigidBody& body = *rb->body_;
    // A body that fell asleep during this step still owes the step's motion.
    if (!rb->inWorld_ || rb->kinematic_ || !(rb->awake_ || body.isActive())) continue;
    const btVector3 w = body.getAngularVelocity();
    if (rb->maxAngularVelocity >= 0 && w.length() > rb->maxAngularVelocity)
      body.setAngularVelocity(w * (rb->maxAngularVelocity / w.length()));
    const btTransform& centre = body.getWorldTransform();
    const btQuaternion q = centre.getRotation();
    const btVector3 p = centre.getOrigin() - centre.getBasis() * ToBt(rb->bodyCenter_);
    rb->transform()->SetPositionAndRotation(ToRa(p), ToRa(q));
  }
  // Read back after all writes: a body under another body's object moves with it.
  for (Rigidbody* rb : bodies_) {
    if (!rb->inWorld_ || rb->kinematic_) continue;
    rb->writtenPosition_ = rb->transform()->position();
    rb->writtenRotation_ = rb->transform()->rotation();
  }
}

Collider* PhysicsSystem::ColliderAt(const btCollisionObject* object, int child) {
  if (object->getUserIndex() == kColliderTag)
    return static_cast<Collider*>(object->getUserPointer());
  if (object->getUserIndex() != kBodyTag) return nullptr;
  auto* rb = static_cast<Rigidbody*>(object->getUserPointer());
  if (child < 0)  // no compound: the body's one collider
    return rb->colliders_.size() == 1 &&
                   object->getCollisionShape() == rb->colliders_[0]->shape_.get()
               ? rb->colliders_[0]
               : nullptr;
  if (child >= static_cast<int>(rb->colliders_.size())) return nullptr;
  return rb->colliders_[static_cast<std::size_t>(child)];
}

// --- queries and settings ------------------------------------------------------------------------

bool PhysicsSystem::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance,
                            int layerMask, QuerySync sync) {
  const Vector3 dir = direction.normalized();
  if (dir == Vector3::zero() || !(maxDistance > 0)) return false;
  if (sync == QuerySync::Now) {
    SyncTransforms();
  } else if (frameSynced_ != Time::frameCount()) {
    frameSynced_ = Time::frameCount();
    SyncTransforms();
  }
  // Bullet needs an end point; a hundred kilometres is "infinite" in any arena.
  const float length = std::min(maxDistance, 1e5f);
  const btVector3 from = ToBt(origin), to = ToBt(origin + dir * length);
  ClosestRayHit ray(from, to, static_cast<std::uint32_t>(layerMask), 0);
  world_->dynamics.rayTest(from, to, ray);
  if (!ray.hasHit()) return false;
  Collider* c = ColliderAt(ray.m_collisionObject, ray.child);
  hit.point = ToRa(ray.point);
  hit.normal = ToRa(ray.normal.normalized());
  hit.distance = ray.m_closestHitFraction * length;
  hit.collider = c;
  hit.rigidbody = c ? c->attachedRigidbody() : nullptr;
  hit.transform = c ? c->transform() : nullptr;
  return true;
}

void PhysicsSystem::IgnoreLayerCollision(int a, int b, bool ignore) {
  if (!CollisionMatrix::Valid(a) || !CollisionMatrix::Valid(b)) {
    Debug::LogError("Physics.IgnoreLayerCollision: layers are 0..31, got " + std::to_string(a) +
                    " and " + std::to_string(b));
    return;
  }
  if (matrix_.Collides(a, b) == !ignore) return;
  matrix_.SetIgnore(a, b, ignore);
  matrixChanged_ = true;
}

bool PhysicsSystem::GetIgnoreLayerCollision(int a, int b) const { return !matrix_.Collides(a, b); }

void PhysicsSystem::ApplySettings(const nlohmann::json& section, std::string_view where,
                                  Engine& engine) {
  const std::string at(where);
  if (!section.is_object()) {
    Debug::LogError(at + ": \"physics\" should be an object; physics settings left as they are");
    return;
  }
  for (const auto& [key, value] : section.items()) {
    const std::string path = at + ": /physics/" + key;
    if (key == "gravity") {
      if (!value.is_array() || value.size() != 3 ||
          !std::all_of(value.begin(), value.end(), [](const auto& v) { return FitsFloat(v); })) {
        Debug::LogError(path + ": expected [x, y, z] in m/s², got " + LoadContext::Describe(value) +
                        "; gravity left at " +
                        Str("[", gravity_.x, ", ", gravity_.y, ", ", gravity_.z, "]"));
        continue;
      }
      SetGravity({value[0].get<float>(), value[1].get<float>(), value[2].get<float>()});
    } else if (key == "fixedTimestep") {
      // Above a tenth of a second robots tunnel and wheels lose their footing.
      const float step = value.is_number() ? value.get<float>() : 0.0f;
      if (!(step > 0 && step <= 0.1f)) {
        Debug::LogError(path + ": expected seconds above 0 and at most 0.1, got " +
                        LoadContext::Describe(value) + "; the fixed step stays " +
                        Str(engine.fixedDeltaTime()) + " s");
        continue;
      }
      engine.SetFixedDeltaTime(step);
    } else if (key == "ignoreLayerCollisions") {
      ReadIgnoredPairs(value, path);
    } else {
      Debug::LogError(path +
                      ": unknown key; the section takes \"gravity\", \"fixedTimestep\" "
                      "and \"ignoreLayerCollisions\"");
    }
  }
}

void PhysicsSystem::ReadIgnoredPairs(const nlohmann::json& pairs, const std::string& path) {
  if (!pairs.is_array()) {
    Debug::LogError(path + ": expected an array of layer pairs like [[\"Player\", \"UI\"]]");
    return;
  }
  auto layerOf = [](const nlohmann::json& j) -> int {
    if (j.is_number_integer()) {
      const auto v = j.get<long long>();
      return CollisionMatrix::Valid(static_cast<int>(v)) && v == static_cast<int>(v)
                 ? static_cast<int>(v)
                 : -1;
    }
    return j.is_string() ? LayerMask::NameToLayer(j.get<std::string>()) : -1;
  };
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    const nlohmann::json& pair = pairs[i];
    const std::string at = path + "/" + std::to_string(i);
    if (!pair.is_array() || pair.size() != 2) {
      Debug::LogError(at + ": expected a pair of layers like [\"Player\", \"UI\"], got " +
                      LoadContext::Describe(pair));
      continue;
    }
    const int a = layerOf(pair[0]), b = layerOf(pair[1]);
    if (a < 0 || b < 0) {
      Debug::LogError(at + ": " + LoadContext::Describe(a < 0 ? pair[0] : pair[1]) +
                      " is no layer; name one of the project's \"layers\" or give 0..31");
      continue;
    }
    IgnoreLayerCollision(a, b, true);
  }
}

}  // namespace ra
