#pragma once
// A button: a click on it, while interactable, runs onClick (calls wired in the scene file,
// then listeners added by code, in the order added). A click is a press and a release over
// the button with no drag taking over in between (see PointerEvents.h). Return while the
// keyboard has selected it clicks it too.

#include "platform/engine/ActionList.h"
#include "platform/engine/Event.h"
#include "platform/ui/Selectable.h"

namespace ra {

class Button : public Selectable, public IPointerClickHandler, public ISubmitHandler {
 public:
  ActionList onClick;
  // Raised for every click any button runs, before its onClick (the game's click sound).
  static inline Event<> OnAnyClick;

  void OnPointerClick(PointerEventData& e) override;
  void OnSubmit() override;
};

}  // namespace ra
