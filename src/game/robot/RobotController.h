#pragma once
// RobotController: the behaviour of one robot, on its root object. RobotBuilder adds it and
// sets it up (stats, parts, wheels, rigid body); the match manager then gives it its type and
// its target. It drives the robot every physics step and owns its health and contacts.
//
// Sections of the implementation: set-up (RobotController.cpp) · the physics step, driving and
// steering (RobotDriving.cpp) · health, damage, contacts and destruction (RobotCombat.cpp).
//
// Vehicle model: four wheel colliders on two axles, front-wheel drive and steering, the motor
// torque either full or zero (no brake, no reverse but the back-off below). A robot turns only
// by steering its front wheels toward a wanted heading: the player's joystick gives a heading
// on the screen (up is the arena's +z), not a throttle; a computer robot heads for its target.
//
// Health lives in `health`, read and written through Health()/SetHealth(); `myStats.myHealth`
// is the full-health value the bar divides by. A set at or below 0 destroys the robot once:
// further sets while `isDestroyed` only refresh the bar (ResetToDefault re-arms it). The other
// player's copy in a multiplayer match is the exception: out of health it stands until its
// owner's game says the robot is gone there (RemoveHealthOnNetwork of kGoneWord), or
// GameplayManager::kOwnersWordSeconds pass without that word.

#include <functional>
#include <utility>
#include <vector>

#include "game/state/AxleInfo.h"
#include "game/state/RobotParts.h"
#include "game/state/robotStats.h"
#include "platform/content/Prefab.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Color.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"
#include "platform/engine/Vector.h"

namespace ra {
class Collider;
class Image;
class Joystick;
class Material;
class MeshRenderer;
class NetworkView;
class Rigidbody;
class Text;
class WheelCollider;
struct Collision;
}  // namespace ra

namespace ra::game {

enum class RobotControllerType { PLAYER = 0, CPU = 1, OTHERPLAYER = 2 };

class RobotController : public Behaviour {
 public:
  // --- tuning constants of the step ------------------------------------------------------------
  static constexpr float kAttackRange = 4.5f;         // an enemy closer than this is attacked
  static constexpr float kDeveloperHealthStep = 200;  // keys H and J, AdHealth, RemoveHealth
  static constexpr float kBackwardsForce = 1000000;   // key Space, newtons
  static constexpr float kWallPush = 650000;          // newtons, away from a wall
  static constexpr float kWallDamage = 5;
  static constexpr float kRamPushPerForce = 10000;  // newtons per point of ThrowBackForce
  static constexpr int kDiamondValue = 4;
  static constexpr float kDiamondBurstHeight = 3;  // above the contact point
  // Self-righting: a robot upside down (its up below the horizon) for kRightingDelay seconds
  // hops kRightingHop m/s up and rolls at kRightingSpin rad/s toward upright, so it lands on
  // its wheels about 0.6 s later; it tries again if it lands wrong.
  static constexpr float kRightingDelay = 1.0f;
  static constexpr float kRightingHop = 3.5f;
  static constexpr float kRightingSpin = 6.0f;
  // A robot asked to drive (a computer robot always, the player's while the stick drives)
  // that has made less than kStuckSpeed m/s of headway over kStuckTime seconds backs off: full
  // reverse for kBackOffTime seconds with its steering mirrored, which swings its nose toward the
  // way it wants to go (a computer robot's target, the stick's heading), then drives on. A robot
  // square against a rail never frees itself forward: its nose cannot swing sideways without
  // pressing into the rail, and stiff tyres do not slide. Letting go of the stick ends it.
  static constexpr float kStuckSpeed = 0.5f;
  static constexpr float kStuckTime = 2.0f;
  static constexpr float kBackOffTime = 1.2f;
  static constexpr float kShoulderRise = 0.3f;  // m above the weapon mounts
  // A robot below this height (m) has left every arena, over a kill zone's edge (a contact can
  // launch one sideways, clear of the zone): it counts as fallen into one, or its stage would
  // never end while it falls.
  static constexpr float kLostBelow = -30.0f;
  // The body colours of the robots that are not the player's, as factors of their own: a
  // computer robot's darker, the other player's copy redder.
  static constexpr Color kComputerTint{0.6f, 0.6f, 0.62f, 1};
  static constexpr Color kOpponentTint{1.0f, 0.4f, 0.4f, 1};
  // A hit robot's body flashes toward kFlashColor for kFlashSeconds (with effects on).
  static constexpr Color kFlashColor{1.0f, 1.0f, 1.0f, 1};
  static constexpr float kFlashShare = 0.65f;  // of the way from its colour to kFlashColor
  static constexpr float kFlashSeconds = 0.1f;
  // A rocket shooter fires while it attacks, FireRate × kRocketsPerFireRate rockets a second,
  // from its two tubes in turn: kRocketMuzzle m ahead of a weapon mount, level with it, aimed
  // to cross the robot's centre line kAttackRange ahead. The mounts stand just outside the
  // body, so a rocket flying straight would pass a robot of the same width it attacks.
  static constexpr float kRocketsPerFireRate = 0.2f;
  static constexpr float kRocketMuzzle = 0.6f;

  RobotParts myParts;
  Ref<Rigidbody> myBody;
  Ref<GameObject> Healthpanel;
  float maxMotorTorque = 0;    // N·m at full drive
  float maxSteeringAngle = 0;  // degrees
  Ref<Transform> leftShoulder, RightShoulder;
  // The body's weapon mounts "WL" and "WR", where the shoulders ride; kept by RobotBuilder so
  // the physics step does not search the body for them.
  Ref<Transform> shoulderMountL, shoulderMountR;
  Ref<Transform> leftCanon, RightCanon;
  float SpinVelocity = 0;
  float MovementSpeed = 0.5f;
  Vector3 movementInAxis;  // shoulder turn per physics step, Euler degrees
  RobotControllerType myType = RobotControllerType::PLAYER;
  Ref<Joystick> myJoyStick;
  Prefab rocketPrefab;  // a RocketScript projectile, fired by rocket shooters
  Ref<Image> healthbar;
  Ref<Text> throbackForceText;
  Ref<Text> DamageText;
  Ref<Text> healthText;
  Ref<Transform> centerofMass;
  Ref<Transform> otherPlayer;  // a computer robot's target: the player's robot
  bool isDestroyed = false;
  Prefab explosionParticles, collisionParticles;
  robotStats myStats;
  Ref<NetworkView> myView;
  Ref<NetworkView> OtherPlayerView;

  // --- set-up (RobotBuilder, match managers) ---------------------------------------------------
  void SetControllerType(RobotControllerType _myType);
  void SetRobotStats(const robotStats& _robotStats);
  void MakeRobot();
  void ImproveControls();
  void ResetToDefault();
  void setSteerAngle(float angle);
  // True in a physics step that drove backwards to get unstuck (see kStuckTime).
  bool BackingOff() const { return reversing_; }
  void ApplyLocalPositionToVisuals(WheelCollider* collider);

  // --- stage events -----------------------------------------------------------------------------
  void StageClear();
  void StageStarted();

  // --- health and combat ----------------------------------------------------------------------
  float Health() const { return health; }
  // Destroyed with health left: a kill zone took it, not its wounds.
  bool FellIntoKillZone() const { return isDestroyed && health > 0; }
  void SetHealth(float value);
  void ImproveHealth(float amount);
  void AdHealth();
  void RemoveHealth();
  void Attack();
  void StopAttack();
  void NewTriggerFunction(GameObject* other);
  void NewTriggerFunctionStay(GameObject* other);
  void RemoveHealthOnNetwork(int damage);
  // The hit flash (ApplyDamage); a flash running already is carried on.
  void Flash();
  bool flashing() const { return !flashedFrom_.empty(); }

  // --- engine callbacks -------------------------------------------------------------------------
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void FixedUpdate() override;
  // The developer's Space key, read once a frame (the physics step may run 0 or 2 times).
  void Update() override;
  void OnCollisionEnter(const Collision& collision) override;
  void OnTriggerEnter(Collider* other) override;

 private:
  void DriveAxles(float torque);
  void ApplySteer();
  void SteerTowardTarget();
  void SteerWithJoystick();
  void CheckPlayerAttacks();
  // Held robots (stage cleared, level failed) are kinematic, so nothing, gravity included,
  // moves them; letting go makes them dynamic again, at rest.
  void HoldStill(bool hold);
  void RightIfOnBack(float dt);
  // The torque to drive with when the driver asks for `wanted`: that, or a back-off's full
  // reverse once the robot got stuck (see kStuckTime).
  float TorqueOrBackOff(float wanted, float dt);
  // The shoulders ride at the body's weapon mounts, turned by movementInAxis every step.
  void FollowShoulders();
  void DestroyRobot();
  // Touched something on the "destroyer" layer.
  void EnterKillZone();
  void SpawnCollisionEffect(Vector3 point);
  // Multiplies the colour of every part of the body but the marker by `factor`.
  void Tint(Color factor);
  // Every material of the body's meshes but the player marker's: what a tint or a flash colours.
  void ForEachBodyMaterial(const std::function<void(MeshRenderer*, Material*)>& visit);
  void EndFlash();
  // The body's colours before the running flash, by renderer; empty while none runs.
  std::vector<std::pair<Ref<MeshRenderer>, Color>> flashedFrom_;
  // While attacking: one rocket when the last one's reload is over.
  void FireRocketWhenLoaded();
  // The root's networking view when it is this game's; null otherwise (or when it has none).
  NetworkView* OwnView() const;
  WheelCollider* Wheel(const Ref<GameObject>& wheel) const;

  bool stageCleared = false;
  float health = 100;
  Vector3 startPos;
  float startingHealth = 0;
  bool attacking = false;
  Ref<GameObject> lastDiamond;  // the diamond this robot collected last
  bool held_ = false;
  float onBackFor_ = 0;         // seconds upside down
  float stuckFor_ = 0;          // seconds the robot has been asked to drive and made no headway
  float backingOff_ = 0;        // seconds of backing off left
  bool reversing_ = false;      // this step drives backwards: the steering is mirrored
  Vector3 stuckFrom_;           // where the spell of no headway (or the back-off) began
  Vector3 shoulderTurn_;        // the shoulders' turn so far, Euler degrees
  float rocketLoadedAt_ = 0;    // game time (s) the next rocket may leave
  bool takenControls_ = false;  // the player's stick has left its rest since the robot was built
  bool rocketFromRight_ = false;
};

}  // namespace ra::game
