#pragma once
// References to the pieces of a built robot, filled by the assembly and owned by the robot's
// controller. Several fields are declared for the robot's layout but never filled.

#include <vector>

#include "game/state/AxleInfo.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"

namespace ra::game {

struct RobotParts {
  Ref<GameObject> bodyRef;
  Ref<GameObject> wheelFL, wheelFR, wheelBL, wheelBR;  // the wheel set's "FL", "FR", "BL", "BR"
  Ref<GameObject> weapon1, weapon2;                    // not filled
  Ref<Transform> indicator;                            // the body's "indicator"
  Ref<GameObject> nitro1, nitro2;                      // not filled
  float wheelRadius1 = 0;                              // front wheel colliders
  float wheelRadius2 = 0;                              // back wheel colliders
  Ref<Transform> bodyRef_pos, wheel1_pos, wheel2_pos, wheel3_pos, wheel4_pos, weapon1_pos,
      weapon2_pos, nitro1_pos, nitro2_pos;  // not filled
  std::vector<AxleInfo> axleInfos;          // front axle first
};

}  // namespace ra::game
