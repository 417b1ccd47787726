#pragma once
// A panel that the keyboard treats as one screen: while it is open (active in the
// hierarchy), Tab and the arrows only move among the controls inside the topmost open panel,
// and Escape (with no text field taking it) closes that panel: its object is hidden, then
// onClose runs (calls wired in the scene, then code's listeners). "Topmost" is the panel
// drawn last: the one in front.

#include "platform/engine/ActionList.h"
#include "platform/ui/UIBehaviour.h"

namespace ra {

class Panel : public UIBehaviour {
 public:
  // Off: Escape leaves the panel open (a dialog that must be answered); it still keeps the
  // keyboard inside.
  bool closeOnEscape = true;
  ActionList onClose;

  void Close();
};

}  // namespace ra
