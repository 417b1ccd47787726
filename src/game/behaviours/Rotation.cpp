/*
 * Spins the object by elapsed time: at speed 1000, a 0.02 s frame turns it 20 degrees.
 */
#include "game/behaviours/Rotation.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"

namespace ra::game {

void Rotation::Update() {
  transform()->Rotate(Vector3::forward(), speed * Time::deltaTime(), Space::Self);
}

}  // namespace ra::game
