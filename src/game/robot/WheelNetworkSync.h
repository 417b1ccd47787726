#pragma once
// WheelNetworkSync: carries one front wheel's steering angle in its robot's observed stream.
// The owner's driving code writes `angle`; the copy of the robot in the other game steers both
// front wheels to the angle it reads. A robot gets one on "FL" and one on "FR" in a
// multiplayer match.

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"
#include "platform/network/NetworkStream.h"

namespace ra::game {

class RobotController;

class WheelNetworkSync : public Behaviour, public NetworkObserved {
 public:
  float angle = 0;  // degrees
  Ref<RobotController> myController;

  void OnSerializeView(NetworkStream& stream) override;
};

}  // namespace ra::game
