/*
 * Registers the network components with the shared ComponentRegistry, pairing the type and field
 * names that content uses with the classes and their public members.
 */
#include "platform/network/NetworkRegistration.h"

#include "platform/content/ComponentRegistry.h"
#include "platform/network/NetworkRigidbodySync.h"
#include "platform/network/NetworkTransformSync.h"
#include "platform/network/NetworkView.h"

namespace ra {

void RegisterNetworkComponents() {
  auto& registry = ComponentRegistry::Get();
  registry.Add<NetworkView>("NetworkView")
      .Field("viewID", &NetworkView::viewID)
      .Field("observed", &NetworkView::observed);
  // Both synchronize switches change how many floats the component streams, so the sending and
  // receiving games need the same values.
  registry.Add<NetworkRigidbodySync>("NetworkRigidbodySync")
      .Field("synchronizeVelocity", &NetworkRigidbodySync::synchronizeVelocity)
      .Field("synchronizeAngularVelocity", &NetworkRigidbodySync::synchronizeAngularVelocity)
      .Field("teleportEnabled", &NetworkRigidbodySync::teleportEnabled)
      .Field("teleportIfDistanceGreaterThan", &NetworkRigidbodySync::teleportIfDistanceGreaterThan);
  registry.Add<NetworkTransformSync>("NetworkTransformSync");
}

}  // namespace ra
