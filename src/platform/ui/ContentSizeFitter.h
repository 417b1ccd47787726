#pragma once
// Sizes the element to its preferred size on the chosen axes (a list's content growing with
// its rows). The preferred size is a layout group's (padding, children and spacing), a
// text's, or a LayoutElement's.

#include "platform/ui/UIBehaviour.h"

namespace ra {

enum class FitMode { Unconstrained, PreferredSize };

class ContentSizeFitter : public UIBehaviour {
 public:
  FitMode horizontalFit = FitMode::Unconstrained;
  FitMode verticalFit = FitMode::Unconstrained;
};

}  // namespace ra
