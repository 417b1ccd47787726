/*
 * Finds the scrollbar once, then zeroes its size every LateUpdate; with no scrollbar, nothing is
 * written.
 */
#include "game/behaviours/ScrollBarHelper.h"

#include "platform/engine/GameObject.h"

namespace ra::game {

void ScrollBarHelper::Start() {
  thisScrollBar = gameObject()->GetComponent<Scrollbar>();
  if (thisScrollBar) thisScrollBar->size = 0;
}

void ScrollBarHelper::LateUpdate() {
  if (thisScrollBar) thisScrollBar->size = 0;
}

}  // namespace ra::game
