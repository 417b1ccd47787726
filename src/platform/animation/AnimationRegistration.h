#pragma once

namespace ra {
// Makes Animator and LookAtConstraint available to content files.
void RegisterAnimationComponents();
}  // namespace ra
