#pragma once
// RobotBuilder: turns one body, one weapon set and one wheel set into a robot — a root named
// "Generated Robot" with the three part objects under it, a RobotController with its stats, a
// floating health bar, wheel colliders and a rigid body. Every robot of the game is built here:
//   game mode (inUI false)    robots that drive and fight in an arena;
//   display mode (inUI true)  the garage robot: half size, on the layer "UI", rotation frozen,
//                             on a turntable, standing at ShopLogoPos.
// `isMine` is false only for the other player's robot in a multiplayer match.
//
// Callers finish the robot after the build: tag and layer, controller type, target, health
// adjustments. The controller's first frame runs after those.

#include <string>

#include "game/state/RobotBody.h"
#include "game/state/RobotWeapons.h"
#include "game/state/RobotWheels.h"
#include "platform/content/Prefab.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"
#include "platform/engine/Vector.h"

namespace ra::game {

class RobotBuilder : public Behaviour {
 public:
  static constexpr float kSteeringAngle = 50;    // degrees
  static constexpr float kTorquePerSpeed = 200;  // N·m per point of wheels `speed`
  static constexpr float kDisplayScale = 0.5f;
  static constexpr float kHealthBarHeight = 1;  // above the robot's position

  // The published builder, set when it wakes.
  static inline Ref<RobotBuilder> instance;

  RobotBody test;
  RobotWeapons test1;
  RobotWheels test2;
  // The health-bar panel: a LookAtConstraint and, below it, the image "FillBar" and the labels
  // "HealthText", "Damage" and "PullBackForce".
  Prefab health;
  Prefab explisionPS;          // shown where a robot is destroyed
  Prefab collisionPS;          // shown at collision points
  Prefab rocketPrefab;         // fired by rocket shooters
  Prefab shadow;               // a soft shadow under every arena robot (BlobShadow)
  Ref<Transform> ShopLogoPos;  // where display-mode robots stand

  // Returns the robot's root; its RobotController is on the root.
  GameObject* createRobot(const RobotBody& body, const RobotWeapons& weapon,
                          const RobotWheels& wheels, Vector3 Position, bool inUI, bool isMine);

  // Puts `t` and all its descendants on `layer`, children before parents. The shop's items
  // use it for their models as well.
  static void SetLayerDeep(Transform* t, int layer);
  // Puts `sentElem` and all its descendants on the layer "UI", children before parents.
  void SetToUIAllChildren(Transform* sentElem);
  // Puts `sentElem` and all its descendants on the layer named `tag`, children before parents.
  void SetTagToAllChildren(Transform* sentElem, const std::string& tag);

  void Awake() override;
  void OnDestroy() override;
};

}  // namespace ra::game
