#pragma once
// detectOnDeletion: a marker without behaviour. The shop shows a body's model with only the
// direct children that carry it (the hull and its trim); the mounts, markers and colliders
// of the template go.

#include "platform/engine/Component.h"

namespace ra::game {

class detectOnDeletion : public Component {};

}  // namespace ra::game
