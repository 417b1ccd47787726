/*
 * Picks the one listener that hears. Each listener lists itself for its whole lifetime, and
 * current() searches that list afresh at every call, so a change of main camera takes effect at
 * once.
 */
#include "platform/audio/AudioListener.h"

#include <algorithm>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/LiveInstances.h"
#include "platform/engine/WalkOrder.h"
#include "platform/render/Camera.h"

namespace ra {

AudioListener::AudioListener() { LiveInstances<AudioListener>::Add(this); }
AudioListener::~AudioListener() { LiveInstances<AudioListener>::Remove(this); }

AudioListener* AudioListener::current() {
  std::vector<AudioListener*> live = LiveInstances<AudioListener>::Live();
  if (live.empty()) return nullptr;
  if (Camera* cam = Camera::main())
    for (AudioListener* l : live)
      if (l->gameObject() == cam->gameObject()) return l;
  // The list's own order is not relied on; sorting makes the fallback choice follow the hierarchy.
  SortInWalkOrder(live);
  return live.front();
}

}  // namespace ra
