#include "game/robot/WheelNetworkSync.h"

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
  controller->setSteerAngle(*received);
}

}  // namespace ra::game
