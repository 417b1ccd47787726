#include "game/match/InputManager.h"

#include <cstddef>

#include "platform/engine/Debug.h"
#include "platform/engine/Strings.h"

namespace ra::game {

void InputManager::OnEnable() { instance = this; }

void InputManager::AddNumbersToEmptyPlaces() {
  for (;;) {
    indeces.clear();
    for (std::size_t k = 0; k + 1 < MovementPoints.size(); ++k) {
      const float d = Vector2::Distance(MovementPoints[k], MovementPoints[k + 1]);
      if (d > kMaxGap)
        // Where the midpoint lands once this pass's earlier midpoints are in.
        indeces.push_back(static_cast<int>(k + 1 + indeces.size()));
      else
        Debug::Log(Str("Distance between ", d));
    }
    if (indeces.empty()) return;
    for (int j : indeces) {
      const Vector2 a = MovementPoints[j - 1], b = MovementPoints[j];
      MovementPoints.insert(MovementPoints.begin() + j, (a + b) * 0.5f);
    }
  }
}

}  // namespace ra::game
