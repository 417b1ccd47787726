#pragma once
// Clips the element's descendants to its rect, for drawing and for the pointer (a scroll
// view's viewport). The element itself is not clipped.

#include "platform/engine/Behaviour.h"

namespace ra {

class RectMask2D : public Behaviour {};

}  // namespace ra
