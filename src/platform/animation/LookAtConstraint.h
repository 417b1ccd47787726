#pragma once
// LookAtConstraint: turns its object, after every frame's LateUpdate work of the scripts, to
// face the weighted average position of its sources (a floating health bar facing the
// camera), or, `parallel`, to face the way they look. `weight` blends between the object's own
// rotation (0) and the constrained one (1).

#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"

namespace ra {

struct ConstraintSource {
  Ref<Transform> sourceTransform;
  float weight = 1;
};

class LookAtConstraint : public Behaviour {
 public:
  float weight = 1;
  bool constraintActive = true;
  Vector3 rotationOffset;  // Euler degrees applied after aiming
  // Aim the back of the object at the sources instead of its front: a flat panel whose
  // readable side faces -z (UI panels) reads correctly from the source this way.
  bool faceAway = false;
  // Aim as if the sources stood infinitely far back along their own view: take their (weighted)
  // forward and up instead of their position. A panel turned so toward a camera lies in the
  // camera's picture plane and reads level anywhere on the screen, where one aimed at the
  // camera's position tilts with the perspective toward the picture's edges.
  bool parallel = false;
  std::vector<ConstraintSource> sources;

  int sourceCount() const { return static_cast<int>(sources.size()); }
  int AddSource(const ConstraintSource& source);
  // Out-of-range indexes are logged and ignored.
  void RemoveSource(int index);
  ConstraintSource GetSource(int index) const;
  void SetSource(int index, const ConstraintSource& source);

  void LateUpdate() override;
};

}  // namespace ra
