#pragma once
// Clips the element's descendants to its rect, for drawing and for the pointer (a scroll
// view's viewport). The element itself is not clipped.

#include "platform/ui/UIBehaviour.h"

namespace ra {

class RectMask2D : public UIBehaviour {};

}  // namespace ra
