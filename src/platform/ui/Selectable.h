#pragma once
// Base of the controls a player presses (buttons, fields, scrollbars): the interactable
// flag, keyboard selection and the state tint of the target graphic.
//
// A control that is not interactable still takes the pointer (what lies under it gets no
// press) but shows disabledColor and does nothing. States: Pressed while the pointer that
// went down on it is held over it, Highlighted while the pointer is over it, Selected while
// the keyboard has moved to it (EventSystem's navigation), Normal otherwise. The tint multiplies
// the target graphic's own color (Graphic::SetTint), applied just before drawing, so a game that
// changes `color` keeps its change.

#include "platform/engine/Color.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/UIBehaviour.h"

namespace ra {

struct ColorBlock {
  Color normalColor = Color::white();
  Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  Color selectedColor{0.80f, 0.88f, 1.0f, 1};
  float colorMultiplier = 1.0f;
};

enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };

class Selectable : public UIBehaviour,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
 public:
  bool interactable = true;
  // The graphic the state tints; unset: the first Graphic on this object.
  Ref<Graphic> targetGraphic;
  ColorBlock colors;
  // With nothing selected, Tab lands here first while it is a control (a menu's main button).
  bool selectFirst = false;

  // The frame drawn around the control while the keyboard is on it (canvas units outside its
  // rect): a tint alone hardly shows on a pale or busy button.
  static constexpr float kFocusRingGap = 4;
  static constexpr float kFocusRingWidth = 4;
  static constexpr Color kFocusRingColor{1.0f, 0.78f, 0.1f, 1};

  // Interactable, active and enabled: whether a press does anything.
  bool IsInteractable() const { return interactable && isActiveAndEnabled(); }
  SelectionState currentSelectionState() const;
  // The pointer went down on this control and is still held (over it or not).
  bool isPointerDown() const { return down_; }
  bool isPointerInside() const { return inside_; }
  bool isSelected() const { return selected_; }

  void OnPointerEnter(PointerEventData& e) override;
  void OnPointerExit(PointerEventData& e) override;
  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;
  void OnSelect() override { selected_ = true; }
  void OnDeselect() override { selected_ = false; }
  // Buttons are selected by the keyboard only: a click leaves nothing selected behind.
  bool selectOnPress() const override { return false; }
  void OnDisable() override;
  void OnUiPrepare() override;

 protected:
  Graphic* target() const;

 private:
  bool inside_ = false;
  bool down_ = false;
  bool selected_ = false;
};

}  // namespace ra
