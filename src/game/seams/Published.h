#pragma once
// Published<Seam>: the one implementer of a seam that a higher layer makes known to the lower
// ones. The implementer is a component; the seam reads as gone with it (a destroyed component,
// a torn-down engine), so a lower layer never calls into a dead object. One at a time: the
// playing copy of a manager publishes itself, a copy from a reloaded scene does not.

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace ra::game {

template <class Seam>
class Published {
 public:
  static void Publish(Component& owner, Seam& seam) {
    owner_ = Ref<Component>(&owner);
    seam_ = &seam;
  }
  static void Withdraw(const Seam& seam) {
    if (seam_ != &seam) return;
    owner_ = nullptr;
    seam_ = nullptr;
  }
  // The implementer, or null when none is published or it is gone.
  static Seam* Current() { return owner_ ? seam_ : nullptr; }

 protected:
  ~Published() = default;

 private:
  static inline Ref<Component> owner_;
  static inline Seam* seam_ = nullptr;
};

}  // namespace ra::game
