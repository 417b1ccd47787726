#pragma once
// InputManager: the drawing box. The player draws one stroke with a finger inside the box; the
// stroke is kept as 2D points relative to where the finger first touched (in the world space of
// the user-interface camera), recorded at least 0.2 apart, then every gap longer than 0.14 is
// filled with midpoints and the list goes to GameplayManager::CreateArms the moment the finger
// is lifted. The box, its images and labels, is shown only while a match has the player's
// robot; hidden, it takes no strokes.

#include <vector>

#include "game/match/CheckForTapInside.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"
#include "platform/engine/Vector.h"
#include "platform/render/Camera.h"

namespace ra::game {

class InputManager : public Behaviour {
 public:
  static constexpr float kRecordSpacing = 0.2f;  // recorded points are further apart than this
  static constexpr float kMaxGap = 0.14f;        // filled strokes have no longer gap

  // Set to the component each time it is enabled.
  static inline Ref<InputManager> instance;

  // --- scene settings ------------------------------------------------------------------------
  bool isEnabled = true;  // while false every pointer is ignored
  Ref<CheckForTapInside> DrawingArea;
  Ref<Camera> UICAM;  // converts screen positions into the box's world space
  // The box's corners; their world x and y bound the stroke.
  Ref<Transform> topLeft;
  Ref<Transform> bottomRight;
  Ref<GameObject> trailParent;  // follows the finger; its trail renderer shows the stroke

  // --- state ---------------------------------------------------------------------------------
  bool inputStarted = false;  // a stroke has begun and not ended
  bool isInputting = false;   // points are being recorded
  Vector2 initialPos;         // world x, y of the stroke's first point

  // The stroke, each point relative to its first one, which is always (0, 0). Kept until the
  // next stroke begins.
  std::vector<Vector2> MovementPoints;
  // Insertion positions found by the last pass of the gap filling.
  std::vector<int> indeces;

  // Fills every gap longer than kMaxGap with midpoints, pass after pass, so a gap of length L
  // ends up in 2^m equal parts with L / 2^m <= kMaxGap. Order and the first point are kept.
  void AddNumbersToEmptyPlaces();

  void OnEnable() override;
  void Update() override;

 private:
  // The pointer in the box's world space, limited to the box.
  Vector2 ClampedPointer() const;
  // Moves the trail to `p`, keeping its own z.
  void MoveTrail(Vector2 p) const;
  void SetTrail(bool on) const;
  // Turns the box's graphics on or off.
  void ShowBox(bool shown);

  bool boxShown_ = true;
};

}  // namespace ra::game
