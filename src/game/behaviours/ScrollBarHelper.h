#pragma once
// ScrollBarHelper: keeps its scrollbar's handle at its minimum size. Its scroll view writes the
// visible share as the bar's size at the start of every frame; this sets it back to 0 after the
// frame's updates, before the bar is drawn, so the handle keeps the size its rect gives it.

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Scrollbar.h"

namespace ra::game {

class ScrollBarHelper : public Behaviour {
 public:
  Ref<Scrollbar> thisScrollBar;  // the scrollbar on the same object, found at start

  void Start() override;
  void LateUpdate() override;
};

}  // namespace ra::game
