#pragma once
// Animator: plays named states, each an AnimationClip, on the object's parts. A state plays
// from its start when asked; a looping clip wraps, any other holds its last pose when it ends.
// StopPlayback ends the state and puts the animated parts back in the pose they had before
// the first Play. Clip events call the named method on every component of this object that
// registered it with the content registry (the way a weapon's swing can re-arm the weapon).

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/AnimationClip.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"

namespace ra {

class Animator : public Behaviour {
 public:
  struct State {
    std::string name;
    std::string clip;  // content/animations/<clip>.json
  };

  std::vector<State> states;
  std::string defaultState;  // played when the animator starts, if set
  float speed = 1;

  void Play(const std::string& stateName);
  void StopPlayback();
  bool isPlaying() const { return playing_ != nullptr; }
  const std::string& currentState() const { return current_; }
  float stateTime() const { return time_; }

  void Start() override;
  void Update() override;

 private:
  struct Binding {
    const AnimationClip::Curve* curve;
    Ref<Transform> target;
  };
  struct Rest {
    Ref<Transform> target;
    Vector3 position, scale;
    Quaternion rotation;
  };
  void Apply(float t);
  void FireEvents(float from, float to);
  void Remember(Transform* t);

  std::shared_ptr<const AnimationClip> playing_;
  std::vector<Binding> bindings_;
  std::vector<Rest> rest_;
  std::string current_;
  float time_ = 0;
};

// Calls the registered zero-argument method `method` on every component of `g` whose type
// registered it; returns how many were called.
int SendMessage(GameObject& g, std::string_view method);

}  // namespace ra
