#pragma once
// A behaviour of the UI toolkit with two extra per-frame hooks, run by the UI system for
// active and enabled components inside canvases:
//   OnUiInput    at the start of the frame, after the pointer events (scroll movement, text
//                typed into a focused field)
//   OnUiPrepare  after LateUpdate, just before the layout that is drawn (visual state that
//                follows this frame's changes: tints, handles, displayed text)
// Every UI element lives in a rectangle: waking adds a RectTransform when the object has
// none. A subclass overriding Awake calls UIBehaviour::Awake first.

#include "platform/engine/Behaviour.h"

namespace ra {

class RectTransform;

class UIBehaviour : public Behaviour {
 public:
  virtual void OnUiInput() {}
  virtual void OnUiPrepare() {}

  RectTransform* rectTransform() const;
  void Awake() override;
};

}  // namespace ra
