/*
 * Keeps one flag that a pointer's entry sets and its exit clears.
 */
#include "game/match/CheckForTapInside.h"

namespace ra::game {

void CheckForTapInside::OnPointerEnter(PointerEventData&) { MouseInside = true; }

void CheckForTapInside::OnPointerExit(PointerEventData&) { MouseInside = false; }

}  // namespace ra::game
