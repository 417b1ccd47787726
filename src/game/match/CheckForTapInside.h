#pragma once
// CheckForTapInside: on the drawing box; tells the drawing input whether the pointer is over
// the box (from the moment it enters until it leaves).

#include "platform/ui/PointerEvents.h"
#include "platform/ui/UIBehaviour.h"

namespace ra::game {

class CheckForTapInside : public UIBehaviour,
                          public IPointerEnterHandler,
                          public IPointerExitHandler {
 public:
  bool MouseInside = false;

  void OnPointerEnter(PointerEventData& e) override;
  void OnPointerExit(PointerEventData& e) override;
};

}  // namespace ra::game
