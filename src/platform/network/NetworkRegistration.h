#pragma once
// Makes the network components available to content files:
//
//   {"type": "NetworkView", "viewID": 1, "observed": ["Robot"]}   (a scene view: ids under 1000)
//   {"type": "NetworkRigidbodySync", "synchronizeVelocity": true,
//    "synchronizeAngularVelocity": true, "teleportEnabled": false,
//    "teleportIfDistanceGreaterThan": 3}
//   {"type": "NetworkTransformSync"}

namespace ra {

void RegisterNetworkComponents();

}  // namespace ra
