#pragma once
// The ears of the game: 3D sources are attenuated by their distance from the listener and
// panned by which side of it they are on (its transform's right). Put one on each camera
// that can be the active one; the listener that hears is the one on Camera::main() when that
// camera has one, otherwise the first active, enabled listener in hierarchy order. With none,
// every source sounds as if it were at the listener.

#include "platform/engine/Behaviour.h"

namespace ra {

class AudioListener : public Behaviour {
 public:
  AudioListener();
  ~AudioListener() override;

  // The listener that hears, or null. O(listeners): every listener is listed from
  // construction to deletion, so this walks no scene.
  static AudioListener* current();
};

}  // namespace ra
