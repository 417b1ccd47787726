#include "platform/audio/AudioListener.h"

#include <algorithm>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/WalkOrder.h"
#include "platform/render/Camera.h"

namespace ra {

namespace {

// Every listener alive in any engine's object table. Main thread only.
std::vector<AudioListener*>& Registry() {
  static std::vector<AudioListener*> listeners;
  return listeners;
}

}  // namespace

AudioListener::AudioListener() { Registry().push_back(this); }
AudioListener::~AudioListener() { std::erase(Registry(), this); }

AudioListener* AudioListener::current() {
  const ObjectTable& table = ObjectTable::Current();
  std::vector<AudioListener*> live;
  for (AudioListener* l : Registry())
    if (l->gameObject() && table.Resolve(l->id()) == l && l->isActiveAndEnabled())
      live.push_back(l);
  if (live.empty()) return nullptr;
  if (Camera* cam = Camera::main())
    for (AudioListener* l : live)
      if (l->gameObject() == cam->gameObject()) return l;
  SortInWalkOrder(live);
  return live.front();
}

}  // namespace ra
