// Driving and steering: the physics step of each kind of robot, the axle drive, the two
// steering rules, the stage hold, the attack range, and the set-up calls of the match.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "game/RobotFixture.h"
#include "game/robot/WeaponManager.h"
#include "platform/animation/Animator.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/UiSystem.h"
#include "ui/UiFixture.h"

namespace ra::game {
namespace {

class RobotDrivingTest : public test::RobotFixture {
 protected:
  RobotDrivingTest() {
    Floor();
    match_ = Make<GameplayManager>("GameplayManager");
    // The on-screen stick: its area is (100,100)-(300,300) on the screen.
    UiSystem::Install(engine());
    GameObject* pad = ra::test::UiFixture::MakeElement(
        "Joystick", ra::test::UiFixture::MakeCanvas("JoystickCanvas"), {100, 100, 200, 200});
    match_->myJoystick = pad->AddComponent<Joystick>();
    match_->results.BeginRound();
  }
  // Where a finger on the stick reads `direction`.
  static Vector2 OnStick(Vector2 direction) { return Vector2{200, 200} + direction * 100; }

  static WheelCollider* Wheel(RobotController*, const Ref<GameObject>& w) {
    return w->GetComponent<WheelCollider>();
  }
  static float FrontSteer(RobotController* c) { return Wheel(c, c->myParts.wheelFL)->steerAngle; }
  static void Face(RobotController* c, float yaw) {
    c->transform()->SetRotation(Quaternion::Euler(0, yaw, 0));
  }
  // The player's robot, published as the match's, at the origin facing +z.
  RobotController* Player() {
    RobotController* p = BuildAs(RobotControllerType::PLAYER, "Player", {0, 0.6f, 0});
    match_->waves.TakePlayerRobot(p->gameObject());
    return p;
  }
  RobotController* Cpu(Vector3 at, RobotController* target) {
    RobotController* c = BuildAs(RobotControllerType::CPU, "CPU", at);
    c->otherPlayer = target->transform();
    Face(c, 0);
    return c;
  }
  static WeaponManager* Weapons(RobotController* c) {
    return c->GetComponentInChildren<WeaponManager>();
  }

  GameplayManager* match_;
};

TEST_F(RobotDrivingTest, AComputerRobotDrivesItsFrontWheelsAndSteersTowardItsTarget) {
  // Target placement relative to the robot, the robot's yaw, the steer angle that follows.
  struct Case {
    Vector3 target;
    float yaw;
    float steer;
  };
  const Case cases[] = {
      {{0, 0, 10}, 0, 0},        // straight ahead: heading 360 against yaw 0
      {{10, 0, 0}, 0, 50},       // to the right, clamped
      {{10, 0, 0}, 60, 30},      // already turned most of the way
      {{0, 0, 10}, 160, -50},    // 200 degrees to go becomes -160, clamped
      {{0, 0, 10}, 340, 20},     // -340 becomes +20
      {{10, 0, 0}, 300, 50},     // -210 becomes +150, clamped
      {{-10, 0, -10}, 200, 25},  // heading 225
  };
  RobotController* player = Player();
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message()
                 << "target " << k.target.x << "," << k.target.z << " yaw " << k.yaw);
    RobotController* cpu = Cpu({30, 0.6f, 30}, player);
    GameObject* target = GameObject::Create("Target");
    target->transform()->SetPosition(Vector3(30, 0.6f, 30) + k.target);
    cpu->otherPlayer = target->transform();
    Face(cpu, k.yaw);
    Steps(1);
    EXPECT_NEAR(FrontSteer(cpu), k.steer, 0.01f);
    EXPECT_NEAR(Wheel(cpu, cpu->myParts.wheelFR)->steerAngle, k.steer, 0.01f);
    EXPECT_FLOAT_EQ(Wheel(cpu, cpu->myParts.wheelBL)->steerAngle, 0);
    EXPECT_FLOAT_EQ(Wheel(cpu, cpu->myParts.wheelFL)->motorTorque, 600);
    EXPECT_FLOAT_EQ(Wheel(cpu, cpu->myParts.wheelFR)->motorTorque, 600);
    EXPECT_FLOAT_EQ(Wheel(cpu, cpu->myParts.wheelBL)->motorTorque, 0);
    EXPECT_FLOAT_EQ(Wheel(cpu, cpu->myParts.wheelBR)->motorTorque, 0);
    Destroy(cpu->gameObject());
    Destroy(target);
    Steps(1);
  }
}

TEST_F(RobotDrivingTest, AComputerRobotAttacksOnlyCloserThanFourAndAHalf) {
  RobotController* player = Player();
  struct Case {
    float distance;
    bool hitting;
  };
  for (const Case& k : {Case{4.49f, true}, Case{4.5f, false}, Case{2, true}, Case{9, false}}) {
    SCOPED_TRACE(k.distance);
    RobotController* cpu = Cpu({k.distance, 0.6f, 0}, player);
    Steps(1);
    EXPECT_EQ(Weapons(cpu)->hitting(), k.hitting);
    auto* animator = Weapons(cpu)->GetComponent<Animator>();
    EXPECT_EQ(animator->isPlaying(), k.hitting);
    if (k.hitting) {
      EXPECT_EQ(animator->currentState(), "hit");
    }
    Destroy(cpu->gameObject());
    Steps(1);
  }
}

TEST_F(RobotDrivingTest, ThePlayersStickGivesAHeadingNotAThrottle) {
  // A finger on the on-screen stick, or the keys standing in for it (D is (1, 0), S (0, -1)).
  // The stick drives only while it leans up or down; a heading from the keys always drives.
  const float d = 0.70710678f;
  struct Case {
    Vector2 finger;  // where on the stick, when no keys are given
    std::vector<KeyCode> keys;
    float torque;
    float heading;  // the stick's heading as a yaw
    float steer;    // for a robot facing +z
  };
  const Case cases[] = {
      {{1, 0}, {}, 0, 90, 50},      // sideways: no drive, but the wheels turn toward +x
      {{0, -1}, {}, 600, 180, 50},  // pulled down: full drive while turning toward -z
      {{0, 1}, {}, 600, 360, 0},
      {{-1, 0}, {}, 0, 270, -50},
      {{d, d}, {}, 600, 45, 45},
      {{}, {KeyCode::D}, 600, 90, 50},  // only D: drive, turning toward +x
      {{}, {KeyCode::A}, 600, 270, -50},
      {{}, {KeyCode::S}, 600, 180, 50},
      {{}, {KeyCode::W, KeyCode::D}, 600, 45, 45},
  };
  RobotController* player = Player();
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message()
                 << "heading " << k.heading << (k.keys.empty() ? " by finger" : " by keys"));
    Face(player, 0);
    player->myBody->SetVelocity(Vector3::zero());
    player->myBody->SetAngularVelocity(Vector3::zero());
    if (k.keys.empty()) {
      input().PointerDown(OnStick({})).NextFrame().PointerMove(OnStick(k.finger));
    } else {
      input().PointerDown({5, 5});  // a finger on the screen, not on the stick
      for (KeyCode key : k.keys) input().KeyDown(key);
    }
    Steps(2);
    EXPECT_FLOAT_EQ(Wheel(player, player->myParts.wheelFL)->motorTorque, k.torque);
    EXPECT_FLOAT_EQ(Wheel(player, player->myParts.wheelFR)->motorTorque, k.torque);
    EXPECT_NEAR(FrontSteer(player), k.steer, 0.5f);
    EXPECT_NEAR(Wheel(player, player->myParts.wheelFR)->steerAngle, k.steer, 0.5f);
    const float indicatorYaw = player->myParts.indicator->eulerAngles().y;
    // Set in world space before the step; the body has settled a little since.
    EXPECT_NEAR(std::remainder(indicatorYaw - (k.heading + 90), 360.0f), 0, 0.1f);
    for (KeyCode key : k.keys) input().KeyUp(key);
    input().PointerUp();
    Steps(1);  // released
  }
}

TEST_F(RobotDrivingTest, AKeyboardPlayerPressingOnlyDDrivesARobotFacingAlongXThatWay) {
  // Robots start facing along x, across the stick's up. Pressing only D (or only A) drives
  // the robot round to the side pressed, whichever way it faced.
  struct Case {
    KeyCode key;
    float facing;  // the robot's yaw at the start
    float toward;  // +1 for +x, -1 for -x
  };
  for (const Case& k : {Case{KeyCode::D, 270, 1}, Case{KeyCode::D, 90, 1}, Case{KeyCode::A, 90, -1},
                        Case{KeyCode::A, 270, -1}}) {
    SCOPED_TRACE(testing::Message() << "facing " << k.facing << " toward " << k.toward);
    RobotController* player = Player();
    player->ImproveControls();
    Face(player, k.facing);
    Steps(25);  // settle on the wheels
    const float startX = player->transform()->position().x;
    input().KeyDown(k.key);
    Steps(200);  // 4 s
    input().KeyUp(k.key);
    EXPECT_GT((player->transform()->position().x - startX) * k.toward, 3.0f);
    EXPECT_GT(player->transform()->forward().x * k.toward, 0.8f);
    Steps(1);
    Destroy(player->gameObject());
    Steps(1);
  }
}

TEST_F(RobotDrivingTest, FromRestTheStickUpRightDrivesAndTurnsTheRobotOnEitherGrip) {
  // Both front wheels steer by the same angle, so while the robot turns some tyre has to scrub;
  // the player's stiff tyres must scrub too rather than hold the robot on the spot.
  for (const bool stiff : {false, true}) {
    SCOPED_TRACE(stiff ? "the player's grip" : "the default grip");
    RobotController* player = Player();
    if (stiff) player->ImproveControls();
    Steps(25);  // settle on the wheels
    input().PointerDown({5, 5}).KeyDown(KeyCode::W).KeyDown(KeyCode::D);
    float top = 0;
    for (int s = 0; s < 200; ++s) {  // 4 s
      Steps(1);
      top = std::max(top, player->myBody->velocity().magnitude());
      ASSERT_LT(player->myBody->angularVelocity().magnitude(), 5) << "step " << s;
    }
    EXPECT_GT(top, 6.0f);
    EXPECT_NEAR(std::remainder(player->transform()->eulerAngles().y - 45, 360.0f), 0, 3);
    EXPECT_GT(Vector3::Dot(player->transform()->up(), Vector3::up()), 0.95f) << "upright";
    input().KeyUp(KeyCode::W).KeyUp(KeyCode::D).PointerUp();
    Destroy(player->gameObject());
    Steps(1);
  }
}

TEST_F(RobotDrivingTest, AReleasedStickKeepsTheLastAngleAndKeysAloneSteer) {
  RobotController* player = Player();
  input().PointerDown({5, 5}).KeyDown(KeyCode::D).NextFrame().PointerUp().KeyUp(KeyCode::D);
  Steps(1);
  EXPECT_NEAR(FrontSteer(player), 50, 0.01f);
  // No finger down and the stick at rest: the wheels stay where they were.
  Steps(3);
  EXPECT_NEAR(FrontSteer(player), 50, 0.01f);
  // A desktop player has no finger down: the keys working the stick steer (and drive) on
  // their own.
  input().KeyDown(KeyCode::A);
  Steps(3);
  EXPECT_NEAR(FrontSteer(player), -50, 0.01f);
  EXPECT_FLOAT_EQ(Wheel(player, player->myParts.wheelFL)->motorTorque, 600);
  input().KeyUp(KeyCode::A);
  Steps(1);
  EXPECT_FLOAT_EQ(Wheel(player, player->myParts.wheelFL)->motorTorque, 0);
}

TEST_F(RobotDrivingTest, TheOtherPlayersRobotGetsNoTorqueOrSteeringHere) {
  RobotController* other = BuildAs(RobotControllerType::OTHERPLAYER, "OtherPlayer", {0, 0.6f, 0});
  other->myJoyStick = match_->myJoystick;
  other->otherPlayer = Player()->transform();
  input().PointerDown({5, 5}).KeyDown(KeyCode::D).KeyDown(KeyCode::W);
  Steps(5);
  for (const Ref<GameObject>* w : {&other->myParts.wheelFL, &other->myParts.wheelFR}) {
    EXPECT_FLOAT_EQ(Wheel(other, *w)->motorTorque, 0);
    EXPECT_FLOAT_EQ(Wheel(other, *w)->steerAngle, 0);
  }
}

TEST_F(RobotDrivingTest, ThePlayersWeaponsSwingWhileAnyLiveEnemyIsInReach) {
  RobotController* player = Player();
  RobotController* near = Cpu({3, 0.6f, 0}, player);
  RobotController* far = Cpu({-20, 0.6f, 0}, player);
  Ref<GameObject> gone = Cpu({0, 0.6f, 3}, player)->gameObject();
  Destroy(gone);
  Steps(1);
  WeaponManager* weapons = Weapons(player);
  match_->waves.TakeComputerRobots({near->gameObject()});
  Steps(2);
  EXPECT_FALSE(weapons->hitting()) << "a robot whose player never took the stick fights no one";

  // The robot in reach counts wherever it stands in the list; a robot a multiplayer start
  // destroyed, or a slot never filled, is passed over and the rest of the step still runs.
  for (const auto& list :
       {std::vector<Ref<GameObject>>{near->gameObject(), far->gameObject()},
        std::vector<Ref<GameObject>>{far->gameObject(), near->gameObject(), gone, nullptr}}) {
    match_->waves.TakeComputerRobots(list);
    weapons->StopHit();
    input().KeyDown(KeyCode::W);
    Steps(1);
    EXPECT_TRUE(weapons->hitting());
    EXPECT_FLOAT_EQ(Wheel(player, player->myParts.wheelFL)->motorTorque, 600);
    input().KeyUp(KeyCode::W);
  }
  Steps(2);
  EXPECT_TRUE(weapons->hitting()) << "the stick let go, the robot fights on";
  // A destroyed robot (deactivated, still listed) is no enemy in reach.
  near->gameObject()->SetActive(false);
  Steps(1);
  EXPECT_FALSE(weapons->hitting());
}

TEST_F(RobotDrivingTest, AFingerDownWithTheStickAtRestKeepsTheLastSteerAngle) {
  RobotController* player = Player();
  input().PointerDown({5, 5}).KeyDown(KeyCode::A).NextFrame().KeyUp(KeyCode::A);
  Steps(1);
  EXPECT_NEAR(FrontSteer(player), -50, 0.01f);
  // Drawing in the box: the finger stays down, the stick at rest has no heading.
  Steps(3);
  EXPECT_NEAR(FrontSteer(player), -50, 0.01f);
  input().PointerUp();
  Steps(1);
}

TEST_F(RobotDrivingTest, ClearedStagesAndFailedLevelsHoldEveryRobotEvenWhenPushed) {
  RobotController* player = Player();
  RobotController* cpu = Cpu({10, 0.6f, 0}, player);
  Steps(30);  // settle on the wheels

  auto pushed = [&](RobotController* c) {
    const Vector3 before = c->transform()->position();
    c->myBody->SetVelocity({0, 0, 8});
    Steps(1);
    return (c->transform()->position() - before).magnitude();
  };
  GameplayManager::OnStageCleared.Raise();
  for (int i = 0; i < 5; ++i) {
    EXPECT_LT(pushed(player), 0.01f);
    EXPECT_LT(pushed(cpu), 0.01f);
  }
  // Truly still: gravity does not sink a held robot either.
  const float heightHeld = player->transform()->position().y;
  Steps(50);
  EXPECT_NEAR(player->transform()->position().y, heightHeld, 1e-4f);
  EXPECT_FALSE(Weapons(cpu)->hitting());
  GameplayManager::OnStageStarted.Raise();
  EXPECT_GT(pushed(player), 0.1f);

  LevelManager::OnLevelCleared.Raise();
  EXPECT_LT(pushed(cpu), 0.01f);
  GameplayManager::OnStageStarted.Raise();
  EXPECT_GT(pushed(cpu), 0.1f);

  Make<LevelManager>("LevelManager");
  match_->GameOver();  // the level is lost
  EXPECT_LT(pushed(player), 0.01f);
  EXPECT_LT(pushed(cpu), 0.01f);
}

TEST_F(RobotDrivingTest, BeforeTheMatchStartsAndAfterDestructionNothingDrives) {
  RobotController* player = Player();
  RobotController* cpu = Cpu({3, 0.6f, 0}, player);
  match_->results.EndGame();
  Steps(1);
  EXPECT_FLOAT_EQ(Wheel(cpu, cpu->myParts.wheelFL)->motorTorque, 0);
  EXPECT_FALSE(Weapons(cpu)->hitting());
  match_->results.BeginRound();
  cpu->isDestroyed = true;
  Steps(1);
  EXPECT_FLOAT_EQ(Wheel(cpu, cpu->myParts.wheelFL)->motorTorque, 0);
}

TEST_F(RobotDrivingTest, VisibleWheelsFollowTheirCollidersAndShouldersTurn) {
  RobotController* player = Player();
  GameObject* left = GameObject::Create("L");
  GameObject* right = GameObject::Create("R");
  player->movementInAxis = {0, 0, 10};
  player->leftShoulder = left->transform();
  Steps(1);
  EXPECT_NEAR(Quaternion::Angle(left->transform()->rotation(), Quaternion::identity()), 0, 1e-3f);
  player->RightShoulder = right->transform();
  Steps(30);
  EXPECT_NEAR(left->transform()->eulerAngles().z, 300, 0.01f);  // 30 × 10, wrapped
  EXPECT_NEAR(right->transform()->eulerAngles().z, 60, 0.01f);
  // They ride along, above the body's weapon mounts.
  for (auto [shoulder, mount] : {std::pair{left, "WL"}, std::pair{right, "WR"}}) {
    const Vector3 at = player->myParts.bodyRef->transform()->Find(mount)->position();
    EXPECT_LT((shoulder->transform()->position() - at - Vector3(0, 0.3f, 0)).magnitude(), 0.05f)
        << mount;
  }

  for (const Ref<GameObject>* w : {&player->myParts.wheelFL, &player->myParts.wheelFR,
                                   &player->myParts.wheelBL, &player->myParts.wheelBR}) {
    Vector3 pose;
    Quaternion turn;
    Wheel(player, *w)->GetWorldPose(pose, turn);
    Transform* visual = (*w)->transform()->GetChild(0);
    EXPECT_LT((visual->position() - pose).magnitude(), 0.01f);
    EXPECT_LT(Quaternion::Angle(visual->rotation(), turn), 1.0f);
    // Below its mount: the suspension holds the wheel centre under the collider's object.
    EXPECT_LT(pose.y, (*w)->transform()->position().y);
  }
}

TEST_F(RobotDrivingTest, SpaceThrowsARunningRobotBackwardsOnceAFrame) {
  RobotController* cpu = Cpu({0, 0.6f, 20}, Player());
  match_->results.EndGame();
  Steps(30);  // settle on the wheels
  Face(cpu, 90);
  cpu->myBody->SetAngularVelocity(Vector3::zero());
  input().KeyDown(KeyCode::Space).NextFrame().KeyUp(KeyCode::Space);
  Steps(2);
  EXPECT_EQ(log_.Count("Applying backwards force "), 0) << "a waiting robot does not move";

  match_->results.BeginRound();
  // A frame of two physics steps and one of none: the key is read once a frame either way.
  input().KeyDown(KeyCode::Space).NextFrame().KeyUp(KeyCode::Space);
  Frames(1, 2 * kStep);
  EXPECT_EQ(log_.Count("Applying backwards force "), 2);  // the player's robot and this one
  input().KeyDown(KeyCode::Space).NextFrame().KeyUp(KeyCode::Space);
  Frames(1, 0.001f);
  EXPECT_EQ(log_.Count("Applying backwards force "), 4);
  Steps(1);
  // 1,000,000 N on 1,000 kg for one 0.02 s step, each press: about 20 m/s toward -x.
  EXPECT_LT(cpu->myBody->velocity().x, -10);
}

TEST_F(RobotDrivingTest, ARobotOnItsBackRollsOntoItsWheels) {
  RobotController* player = Player();
  RobotController* cpu = Cpu({8, 0.6f, 0}, player);
  for (RobotController* c : {player, cpu}) {
    c->transform()->SetPosition(c->transform()->position() + Vector3(0, 0.5f, 0));
    c->transform()->SetRotation(Quaternion::Euler(0, 0, 180));
  }
  Steps(static_cast<int>(RobotController::kRightingDelay / kStep) + 100);
  for (RobotController* c : {player, cpu}) EXPECT_GT(c->transform()->up().y, 0.9f) << c->name();
}

TEST_F(RobotDrivingTest, AStuckComputerRobotBacksOffThenChasesAgain) {
  RobotController* player = Player();
  RobotController* cpu = Cpu({6, 0.6f, 0}, player);
  // A wall in its way that it cannot pass: its wheels turn, it makes no headway.
  GameObject* wall = GameObject::Create("Wall");
  wall->transform()->SetPosition({4.2f, 1, 0});
  wall->AddComponent<BoxCollider>()->SetSize({0.5f, 2, 6});
  Face(cpu, 270);
  float lowest = 0;
  for (int s = 0; s < static_cast<int>((RobotController::kStuckTime + 1) / kStep); ++s) {
    Steps(1);
    lowest = std::min(lowest, Wheel(cpu, cpu->myParts.wheelFL)->motorTorque);
  }
  EXPECT_FLOAT_EQ(lowest, -cpu->maxMotorTorque) << "never backed off";
  Steps(static_cast<int>(RobotController::kBackOffTime / kStep) + 2);
  EXPECT_FLOAT_EQ(Wheel(cpu, cpu->myParts.wheelFL)->motorTorque, cpu->maxMotorTorque);
}

TEST_F(RobotDrivingTest, ARobotSquareAgainstARailTurnsAwayFromIt) {
  // Nose-first and square against a rail, a robot cannot swing its nose sideways without
  // pressing it into the rail: driving on, it stays there for good. Both kinds must back off
  // and come round toward where they want to go (here behind them) within a few seconds.
  constexpr float kRailFace = 11.5f;  // z of the rail's near face
  struct Case {
    const char* who;
    bool player;
  };
  for (const Case& k : {Case{"the player's robot, the stick held back and to the right", true},
                        Case{"a computer robot, its target behind it", false}}) {
    SCOPED_TRACE(k.who);
    RobotController* player = Player();
    player->ImproveControls();
    RobotController* robot = player;
    if (k.player) {
      player->transform()->SetPosition({0, 0.6f, kRailFace - 1.25f});
      input().PointerDown(OnStick({})).NextFrame().PointerMove(OnStick({0.3f, -0.95f}));
    } else {
      robot = Cpu({0, 0.6f, kRailFace - 1.25f}, player);
    }
    GameObject* rail = StaticBox("Rail", {0, 0.45f, kRailFace + 0.25f}, {30, 0.9f, 0.5f});
    const int limit =
        static_cast<int>((RobotController::kStuckTime + RobotController::kBackOffTime + 3) / kStep);
    bool free = false;
    for (int s = 0; s < limit && !free; ++s) {
      Steps(1);
      const Transform* t = robot->transform();
      free = t->position().z < kRailFace - 3 && t->forward().z < 0;
    }
    EXPECT_TRUE(free) << "still at the rail: z " << robot->transform()->position().z
                      << ", facing z " << robot->transform()->forward().z;
    if (k.player) input().PointerUp();
    for (RobotController* c : {player, robot}) Destroy(c->gameObject());
    Destroy(rail);
    Steps(1);
  }
}

TEST_F(RobotDrivingTest, APlayersRobotPinnedAgainstARailByAComputerRobotGetsAway) {
  // The computer robot backs off and rams again as often as the player's robot tries to back
  // off, so without care their tries keep missing each other.
  constexpr float kRailFace = 11.5f;
  RobotController* player = Player();
  player->ImproveControls();
  player->transform()->SetPosition({0, 0.6f, kRailFace - 1.25f});
  player->SetHealth(1e6f);  // it is to get away, not to lose the fight
  Cpu({0.3f, 0.6f, kRailFace - 4.0f}, player);
  GameObject* rail = StaticBox("Rail", {0, 0.45f, kRailFace + 0.25f}, {30, 0.9f, 0.5f});
  input().PointerDown(OnStick({})).NextFrame().PointerMove(OnStick({0.3f, -0.95f}));
  bool free = false;
  for (int s = 0; s < static_cast<int>(15 / kStep) && !free; ++s) {
    Steps(1);

    free = std::fabs(player->transform()->position().z - kRailFace) > 3 ||
           std::fabs(player->transform()->position().x) > 3;
  }
  EXPECT_TRUE(free) << "still pinned at " << player->transform()->position().x << ", "
                    << player->transform()->position().z;
  input().PointerUp();
  Destroy(rail);
}

TEST_F(RobotDrivingTest, SetUpCallsOfTheMatch) {
  RobotController* player = Player();
  player->ImproveControls();
  for (const Ref<GameObject>* w : {&player->myParts.wheelFL, &player->myParts.wheelFR,
                                   &player->myParts.wheelBL, &player->myParts.wheelBR})
    for (const WheelFrictionCurve& c :
         {Wheel(player, *w)->forwardFriction, Wheel(player, *w)->sidewaysFriction}) {
      EXPECT_FLOAT_EQ(c.extremumSlip, 0.0001f);
      EXPECT_FLOAT_EQ(c.extremumValue, 1);
      EXPECT_FLOAT_EQ(c.asymptoteSlip, 0.8f);
      EXPECT_FLOAT_EQ(c.asymptoteValue, 10000);
      EXPECT_FLOAT_EQ(c.stiffness, 1);
    }
  // A computer robot keeps the engine's grip, faces a whole-degree heading and hides its
  // direction indicator.
  RobotController* cpu = Build({10, 0.6f, 0});
  cpu->SetControllerType(RobotControllerType::CPU);
  EXPECT_EQ(Wheel(cpu, cpu->myParts.wheelFL)->sidewaysFriction.asymptoteValue,
            WheelFrictionCurve::DefaultSideways().asymptoteValue);
  const Vector3 e = cpu->transform()->eulerAngles();
  EXPECT_NEAR(e.y, std::round(e.y), 1e-3f);
  EXPECT_NEAR(e.x, 0, 1e-3f);
  EXPECT_NEAR(e.z, 0, 1e-3f);
  EXPECT_FALSE(cpu->myParts.indicator->GetComponent<MeshRenderer>()->enabled());
  EXPECT_TRUE(player->myParts.indicator->GetComponent<MeshRenderer>()->enabled());

  // The first frame moves the body's centre of mass onto the COM marker.
  Steps(1);
  const Vector3 com = player->myBody->centerOfMass();
  EXPECT_NEAR((com - Vector3(0, -0.2f, 0)).magnitude(), 0, 1e-4f);
}

}  // namespace
}  // namespace ra::game
