/*
 * Keeps each object's position, rotation and scale relative to its parent and derives world values
 * by walking the parent chain on every call, so nothing needs refreshing when an ancestor moves.
 * World setters convert into the parent's space and store the local result. Points are scaled,
 * then rotated, then moved at each level, and the inverse functions undo this in reverse. The
 * order of root objects is held by Engine, that of children by the parent.
 */
#include "platform/engine/Transform.h"

#include <algorithm>
#include <cassert>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"

namespace ra {

namespace {
// An axis scaled to zero cannot be undone, so it gives 0 instead of infinity or NaN.
Vector3 SafeDivide(Vector3 v, Vector3 s) {
  return {s.x != 0 ? v.x / s.x : 0, s.y != 0 ? v.y / s.y : 0, s.z != 0 ? v.z / s.z : 0};
}
}  // namespace

// With scale 2 and position (5, 0, 0), the local point (1, 0, 0) becomes (7, 0, 0) before the
// parent's turn.
Vector3 Transform::TransformPoint(Vector3 p) const {
  for (const Transform* t = this; t; t = t->parent_)
    p = t->localRotation_ * Vector3::Scale(t->localScale_, p) + t->localPosition_;
  return p;
}

Vector3 Transform::InverseTransformPoint(Vector3 p) const {
  // The recursion reaches the root first, so the outermost transform is undone before the inner
  // ones.
  if (parent_) p = parent_->InverseTransformPoint(p);
  return SafeDivide(Quaternion::Inverse(localRotation_) * (p - localPosition_), localScale_);
}

// Leaves out the positions, so an offset is scaled and rotated but not moved.
Vector3 Transform::TransformVector(Vector3 v) const {
  for (const Transform* t = this; t; t = t->parent_)
    v = t->localRotation_ * Vector3::Scale(t->localScale_, v);
  return v;
}

Vector3 Transform::InverseTransformVector(Vector3 v) const {
  if (parent_) v = parent_->InverseTransformVector(v);
  return SafeDivide(Quaternion::Inverse(localRotation_) * v, localScale_);
}

Vector3 Transform::position() const {
  // localPosition_ is already in the parent's space, so this object's own rotation and scale play
  // no part.
  return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(Vector3 p) {
  localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
}

Quaternion Transform::rotation() const {
  Quaternion q = localRotation_;
  for (const Transform* t = parent_; t; t = t->parent_) q = t->localRotation_ * q;
  return q;
}

void Transform::SetRotation(Quaternion q) {
  // Dividing out the parent's rotation on the left mirrors rotation(), and normalizing stops
  // rounding from building up over repeated turns.
  localRotation_ = (parent_ ? Quaternion::Inverse(parent_->rotation()) * q : q).normalized();
}

void Transform::SetPositionAndRotation(Vector3 p, Quaternion q) {
  SetPosition(p);
  SetRotation(q);
}

// Multiplies scales per axis and ignores rotation, so it is only approximate beneath a rotated
// parent with uneven scale.
Vector3 Transform::lossyScale() const {
  Vector3 s = localScale_;
  for (const Transform* t = parent_; t; t = t->parent_) s = Vector3::Scale(t->localScale_, s);
  return s;
}

Matrix4x4 Transform::localToWorldMatrix() const {
  Matrix4x4 m = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
  return parent_ ? parent_->localToWorldMatrix() * m : m;
}

void Transform::Translate(Vector3 v, Space space) {
  SetPosition(position() + (space == Space::Self ? TransformDirection(v) : v));
}

void Transform::Rotate(Vector3 eulers, Space space) {
  Quaternion q = Quaternion::Euler(eulers);
  // Multiplying on the right turns about the object's own axes, on the left about the world's.
  if (space == Space::Self)
    SetLocalRotation(localRotation_ * q);
  else
    SetRotation(q * rotation());
}

void Transform::Rotate(Vector3 axis, float degrees, Space space) {
  if (space == Space::Self)
    SetLocalRotation(localRotation_ * Quaternion::AngleAxis(degrees, axis));
  else
    SetRotation(Quaternion::AngleAxis(degrees, axis) * rotation());
}

void Transform::RotateAround(Vector3 point, Vector3 axis, float degrees) {
  Quaternion q = Quaternion::AngleAxis(degrees, axis);
  // Swings the offset from the pivot; the next step turns the object by the same amount, so it
  // keeps its side towards the point.
  SetPosition(point + q * (position() - point));
  SetRotation(q * rotation());
}

void Transform::LookAt(Vector3 worldPoint, Vector3 worldUp) {
  Vector3 d = worldPoint - position();
  // A target at the object's own position gives no direction, so the rotation stays as it was.
  if (d.sqrMagnitude() > 1e-12f) SetRotation(Quaternion::LookRotation(d, worldUp));
}

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

Transform* Transform::GetChild(int index) const {
  assert(index >= 0 && index < childCount() && "GetChild index out of range: check childCount");
  return children_[static_cast<std::size_t>(index)];
}

// Walks one name per level: "Arm/Hand" looks for a direct child Arm, then for Hand beneath it. The
// first child with a matching name is taken, with no return to try a namesake.
Transform* Transform::Find(std::string_view path) const {
  const Transform* t = this;
  while (!path.empty()) {
    std::size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    for (Transform* c : t->children_)
      if (c->gameObject()->name == part) {
        next = c;
        break;
      }
    if (!next) return nullptr;
    t = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  // An empty path never leaves this object and gives null.
  return t == this ? nullptr : const_cast<Transform*>(t);
}

// An object counts as a child of itself, which lets SetParent's check also refuse parenting to
// itself.
bool Transform::IsChildOf(const Transform* ancestor) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == ancestor) return true;
  return false;
}

int Transform::GetSiblingIndex() const {
  if (!parent_) return Engine::Current().RootIndex(gameObject());
  auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
  return static_cast<int>(it - parent_->children_.begin());
}

void Transform::SetSiblingIndex(int index) {
  if (!parent_) {
    Engine::Current().SetRootIndex(gameObject(), index);
    return;
  }
  auto& v = parent_->children_;
  v.erase(std::find(v.begin(), v.end(), this));
  // Clamped after the removal, so the index counts the other siblings: among three children, 9
  // becomes 2, the last place.
  index = std::clamp(index, 0, static_cast<int>(v.size()));
  v.insert(v.begin() + index, this);
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_) return;
  assert(!(parent && parent->IsChildOf(this)) &&
         "SetParent would make an object its own ancestor: parent it elsewhere");
  // World values must be read before Reparent, since they depend on the old parent; the setters
  // below then convert through the new one.
  Vector3 wp = position();
  Quaternion wr = rotation();
  Vector3 ws = lossyScale();
  Engine::Current().Reparent(gameObject(), parent);
  if (worldPositionStays) {
    Vector3 ps = parent ? parent->lossyScale() : Vector3::one();
    SetPosition(wp);
    SetRotation(wr);
    // A world scale of 2 under a parent scaled 4 is stored as 0.5.
    localScale_ = SafeDivide(ws, ps);
  }
}

// Each child keeps its world pose. The loop ends because SetParent takes the child out of
// children_.
void Transform::DetachChildren() {
  while (!children_.empty()) children_.back()->SetParent(nullptr, true);
}

}  // namespace ra
