#include "game/robot/WheelNetworkSync.h"

#include <algorithm>
#include <cmath>
#include <variant>

#include "game/robot/RobotController.h"
#include "platform/engine/Debug.h"
#include "platform/network/NetworkView.h"

namespace ra::game {

void WheelNetworkSync::OnSerializeView(NetworkStream& stream) {
  if (stream.isWriting()) {
    stream.SendNext(angle);
    return;
  }
  std::optional<NetworkValue> value = stream.ReceiveNext();
  const float* received = value ? std::get_if<float>(&*value) : nullptr;
  if (!received) {
    Debug::LogError("WheelNetworkSync on '" + name() +
                    "': the robot stream has no steering angle (a float) here; the packet is "
                    "short or from another version, the wheels keep their angle");
    return;
  }
  RobotController* controller = myController.get();
  if (!controller) return;
  // A robot driven here steers itself; only the other game's robot follows the stream.
  NetworkView* view = controller->GetComponent<NetworkView>();
  if (view && view->isMine()) return;
  // The owner never steers past its largest angle; anything else in the packet is clamped,
  // and a value that is no number at all is dropped before it reaches the wheels.
  if (!std::isfinite(*received)) {
    Debug::LogError("WheelNetworkSync on '" + name() +
                    "': the steering angle in the robot stream is not a number; the wheels "
                    "keep their angle");
    return;
  }
  const float limit = controller->maxSteeringAngle;
  controller->setSteerAngle(std::clamp(*received, -limit, limit));
}

}  // namespace ra::game
