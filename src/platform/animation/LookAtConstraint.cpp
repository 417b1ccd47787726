/*
 * Turns an object toward a weighted blend of its sources each LateUpdate. Sources that are gone or
 * have no positive weight are left out, and the rotation stays untouched when none remain.
 */
#include "platform/animation/LookAtConstraint.h"

#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"

namespace ra {

int LookAtConstraint::AddSource(const ConstraintSource& source) {
  sources.push_back(source);
  return sourceCount() - 1;
}

void LookAtConstraint::RemoveSource(int index) {
  if (index < 0 || index >= sourceCount()) {
    Debug::LogWarning("LookAtConstraint on '" + name() + "': no source " + std::to_string(index) +
                      " to remove");
    return;
  }
  // Later sources move down by one, so indexes held by callers shift.
  sources.erase(sources.begin() + index);
}

ConstraintSource LookAtConstraint::GetSource(int index) const {
  // A bad index gives a default source: no transform, weight 1.
  return index >= 0 && index < sourceCount() ? sources[static_cast<std::size_t>(index)]
                                             : ConstraintSource{};
}

void LookAtConstraint::SetSource(int index, const ConstraintSource& source) {
  if (index >= 0 && index < sourceCount()) sources[static_cast<std::size_t>(index)] = source;
}

void LookAtConstraint::LateUpdate() {
  if (!constraintActive || weight <= 0) return;
  Vector3 sum;
  Vector3 up;
  float total = 0;
  for (const auto& s : sources)
    if (Transform* t = s.sourceTransform.get(); t && s.weight > 0) {
      // Toward the source: at its position, or back along its view from infinitely far.
      sum += (parallel ? -t->forward() : t->position()) * s.weight;
      up += t->up() * s.weight;
      total += s.weight;
    }
  if (total <= 0) return;
  // Sources at x = 0 with weight 1 and x = 4 with weight 3 average to x = 3. The parallel sum
  // needs no division, as only its direction counts.
  Vector3 dir = parallel ? sum : sum / total - transform()->position();
  if (faceAway) dir = -dir;
  // No direction is left when the object sits on the average point or opposite views cancel out.
  if (dir.sqrMagnitude() < 1e-10f) return;
  const Quaternion look =
      parallel ? Quaternion::LookRotation(dir, up) : Quaternion::LookRotation(dir);
  const Quaternion aim = look * Quaternion::Euler(rotationOffset);
  transform()->SetRotation(Quaternion::Slerp(transform()->rotation(), aim, weight));
}

}  // namespace ra
