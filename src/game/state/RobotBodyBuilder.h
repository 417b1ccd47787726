#pragma once
// Mount positions recorded on some body templates. Nothing reads them: the assembly places
// parts on the template's named markers instead.

#include "platform/engine/Component.h"
#include "platform/engine/Vector.h"

namespace ra::game {

class RobotBodyBuilder : public Component {
 public:
  Vector3 wheel1Pos, wheel2Pos, wheel3Pos, wheel4Pos;
  Vector3 weapon1Pos, weapon2Pos;
  Vector3 NosPos1, NosPos2;
};

}  // namespace ra::game
