#pragma once
// Overrides the size a layout group or content size fitter uses for this element. A
// negative value means "not set": the element's own preferred size counts instead.

#include "platform/ui/UIBehaviour.h"

namespace ra {

class LayoutElement : public UIBehaviour {
 public:
  float preferredWidth = -1;
  float preferredHeight = -1;
  bool ignoreLayout = false;  // a layout group leaves the element where it is
};

}  // namespace ra
