/*
 * Turns a display object a little each frame. Update first tracks whether the button is held, then
 * takes one of three paths: automatic spin, drag or slow drift. lastPos carries the pointer from
 * one held frame to the next.
 */
#include "game/behaviours/RotateForeverInAxis.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Quaternion.h"
#include "platform/engine/Transform.h"
#include "platform/input/Input.h"

namespace ra::game {

void RotateForeverInAxis::Update() {
  const bool pressedNow = Input::GetMouseButtonDown(0);
  if (pressedNow) rotateWhenNotPressed = true;
  if (Input::GetMouseButtonUp(0)) rotateWhenNotPressed = false;

  Transform* t = transform();
  if (autoRotate) {
    // The first child is the pivot marker: it is kept on the object's own position.
    if (t->childCount() > 0) t->GetChild(0)->SetPosition(t->position());
    switch (myAxis) {
      case axis::Z:
        t->Rotate(Vector3::forward(), rotationSpeed, Space::Self);
        break;
      case axis::Y:
        t->RotateAround(t->position(), Vector3::up(), rotationSpeed);
        break;
      // Unlike Y, this circles the parent's position, or the world origin when there is no parent.
      case axis::X: {
        Transform* parent = t->parent();
        t->RotateAround(parent ? parent->position() : Vector3::zero(), Vector3::right(),
                        rotationSpeed);
        break;
      }
    }
    return;
  }

  const Vector3 pointer = Input::mousePosition();
  if (rotateWhenNotPressed) {
    // Starting at the press point makes the first drag step zero, so the object does not jump.
    if (pressedNow) lastPos = Vector2(pointer.x, pointer.y);
    const float yaw = t->eulerAngles().y;
    // A pointer moving from 100 to 110 takes a yaw of 30 to 20; pitch and roll become 0.
    t->SetRotation(Quaternion::Euler(0, yaw - (pointer.x - lastPos.x), 0));
    lastPos = Vector2(pointer.x, pointer.y);
    return;
  }
  t->RotateAround(t->position(), Vector3::up(), rotationSpeed / 100);
}

}  // namespace ra::game
