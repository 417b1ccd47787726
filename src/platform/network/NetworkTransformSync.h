#pragma once
// NetworkTransformSync: an observed component that carries its object's position and rotation
// (world space, 3 + 4 floats). The copy in the other game glides toward them every frame.

#include "platform/engine/Behaviour.h"
#include "platform/network/NetworkStream.h"
#include "platform/network/PoseGlide.h"

namespace ra {

class NetworkTransformSync : public Behaviour, public NetworkObserved {
 public:
  void OnSerializeView(NetworkStream& stream) override;
  void Update() override;

 private:
  PoseGlide glide_;
};

}  // namespace ra
