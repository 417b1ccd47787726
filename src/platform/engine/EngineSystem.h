#pragma once
// A platform module's hook into the frame loop (input polls at the start of a frame, physics
// steps inside the fixed step, the renderer draws after LateUpdate). The engine owns its
// systems and calls them in the order they were added. It never removes one: a system's
// pointer is good for as long as its engine lives (systems are no world objects, so no Ref).

namespace ra {

class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  virtual void BeginFrame() {}
  // Called once per fixed step, after FixedUpdate, with the fixed step in seconds.
  virtual void FixedStep(float /*dt*/) {}
  virtual void Render() {}
  // Called after the old scene's objects are gone and before the new ones are built.
  virtual void SceneUnloaded() {}
};

}  // namespace ra
