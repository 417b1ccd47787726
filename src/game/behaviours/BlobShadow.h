#pragma once
// BlobShadow: a soft dark disc on the floor under its parent (a robot, a diamond), so where a
// thing stands and how high it flies read at a glance. Every frame, after things moved, it
// lies on the first solid surface below the parent, flat on it, growing and fading with the
// height: kFadeHeight m up it is gone. With nothing below (over a kill zone's pit) or with
// effects off, it hides. The frame's shadows see the physics world as the first of them found
// it (one sync for all). In a run that draws nothing (headless) it stays where it was until
// drawing resumes. Its own renderer draws the disc (content/prefabs/robot/Shadow.json).

#include "platform/engine/Behaviour.h"

namespace ra::game {

class BlobShadow : public Behaviour {
 public:
  static constexpr float kLift = 0.02f;       // m above the floor, clear of its surface
  static constexpr float kFadeHeight = 8.0f;  // m
  static constexpr float kGrowth = 0.08f;     // size per metre of height, of the disc's own
  float size = 2.0f;                          // m across on the floor
  float darkness = 0.5f;                      // the disc's alpha at the floor

  void LateUpdate() override;

  bool shown() const { return shown_; }

 private:
  bool shown_ = true;
};

}  // namespace ra::game
