#pragma once
// InputManager: the drawing box. The player draws one stroke with a finger inside the box; the
// stroke is kept as 2D points relative to where the finger first touched (in the world space of
// the user-interface camera), recorded at least 0.2 apart, then every gap longer than 0.14 is
// filled with midpoints and the list goes to GameplayManager::CreateArms the moment the finger
// is lifted.

#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Vector.h"

namespace ra::game {

class InputManager : public Behaviour {
 public:
  static constexpr float kRecordSpacing = 0.2f;  // recorded points are further apart than this
  static constexpr float kMaxGap = 0.14f;        // filled strokes have no longer gap

  // Set to the component each time it is enabled.
  static inline Ref<InputManager> instance;

  // The stroke, each point relative to its first one, which is always (0, 0). Kept until the
  // next stroke begins.
  std::vector<Vector2> MovementPoints;
  // Insertion positions found by the last pass of the gap filling.
  std::vector<int> indeces;

  // Fills every gap longer than kMaxGap with midpoints, pass after pass, so a gap of length L
  // ends up in 2^m equal parts with L / 2^m <= kMaxGap. Order and the first point are kept.
  void AddNumbersToEmptyPlaces();

  void OnEnable() override;
};

}  // namespace ra::game
