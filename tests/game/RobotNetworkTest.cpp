// The multiplayer branches of a robot against a recording room client: damage is reported to
// both games instead of applied, diamonds are handed to the master client, steering travels in
// the wheel angle stream, and only the own robot handles robot collisions.

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <utility>
#include <variant>
#include <vector>

#include "game/RobotFixture.h"
#include "game/robot/WheelNetworkSync.h"
#include "platform/engine/Engine.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/network/NetworkCallables.h"
#include "platform/network/NetworkStream.h"
#include "platform/network/NetworkView.h"
#include "platform/network/RecordingNetwork.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/ui/Joystick.h"

namespace ra::game {
namespace {

constexpr int kMine = 1001;    // actor 1's first view: this game's
constexpr int kTheirs = 2001;  // actor 2's

class RobotNetworkTest : public test::RobotFixture {
 protected:
  RobotNetworkTest() {
    net_ = engine().AddSystem(std::make_unique<RecordingNetwork>());
    match_ = Make<GameplayManager>("GameplayManager");
    match_->myGameType = GameplayManager::GameType::MULTIPLAYER;
    match_->results.BeginRound();
    match_->myJoystick = GameObject::Create("Joystick")->AddComponent<Joystick>();
  }

  // A robot as the multiplayer start finishes it: its view (by default actor 1's when it is
  // this game's, else actor 2's), type, tag and layer.
  RobotController* Robot(bool mine, Vector3 at, int view = 0) {
    RobotController* c = Build(at, false, mine);
    c->gameObject()->AddComponent<NetworkView>()->viewID = view ? view : mine ? kMine : kTheirs;
    c->SetControllerType(mine ? RobotControllerType::PLAYER : RobotControllerType::OTHERPLAYER);
    const char* side = mine ? "Player" : "OtherPlayer";
    c->gameObject()->tag = side;
    c->gameObject()->layer = LayerMask::NameToLayer(side);
    c->transform()->SetRotation(Quaternion::identity());
    return c;
  }
  // The one call recorded, checked whole.
  void ExpectSent(int view, const char* method, RpcTarget target, std::vector<NetworkValue> args) {
    ASSERT_EQ(net_->sent.size(), 1u);
    const RecordingNetwork::Sent& s = net_->sent[0];
    EXPECT_EQ(s.viewID, view);
    EXPECT_EQ(s.method, method);
    EXPECT_EQ(s.target, target);
    EXPECT_EQ(s.args, args);
    net_->sent.clear();
  }

  RecordingNetwork* net_;
  GameplayManager* match_;
};

// The attacker's damage, as in single player: a stronger weapon hurts the other robot more.
TEST_F(RobotNetworkTest, AWeaponTouchIsReportedWithTheAttackersDamage) {
  weapon_.Damage = 30;
  RobotController* own = Robot(true, {0, 20, 0});
  weapon_.Damage = 7;
  RobotController* theirs = Robot(false, {0.9f, 20, 2.5f});
  Steps(1);
  ExpectSent(kTheirs, "RemoveHealthOnNetwork", RpcTarget::All, {30});
  EXPECT_FLOAT_EQ(theirs->Health(), 200) << "the remote call changes it, in both games";
  EXPECT_FLOAT_EQ(own->Health(), 200);

  theirs->RemoveHealthOnNetwork(30);
  EXPECT_FLOAT_EQ(theirs->Health(), 170);
  EXPECT_EQ(theirs->healthText->text, "170/200");
  // A report that would heal is refused and named.
  theirs->RemoveHealthOnNetwork(-500);
  EXPECT_FLOAT_EQ(theirs->Health(), 170);
  EXPECT_TRUE(log_.Contains("-500"));
}

// Both games hold both robots, so both could see one touch: actor 1's weapon on actor 2's
// robot is its own robot on a copy in actor 1's game, and a copy on its own robot in actor 2's.
// Only the attacker's game reports it (a copy's weapons are off), so it costs the hit robot its
// damage once in both games, also after the copy was gone and back for a rematch.
TEST_F(RobotNetworkTest, EachWeaponTouchIsReportedOnceByTheAttackersGame) {
  struct Case {
    const char* touch;
    bool flame;
    int attackerDamage;  // what a touch costs the hit robot
    int steps;           // a flame's first step is its touch; each step after costs a tenth
    std::size_t reports;
    std::vector<NetworkValue> each;
  };
  // A tenth of under 10 is nothing, and a report of nothing would say the robot is gone.
  for (const Case& k : {Case{"blade", false, 30, 1, 1, {30}}, Case{"flame", true, 25, 3, 2, {2}},
                        Case{"weak flame", true, 9, 3, 0, {}}}) {
    SCOPED_TRACE(k.touch);
    std::vector<std::pair<int, RecordingNetwork::Sent>> reports;  // (game, report)
    for (int game : {1, 2}) {
      net_->localActor = game;
      weapon_.isFlameThrower = k.flame;
      weapon_.Damage = k.attackerDamage;
      RobotController* attacker = Robot(game == 1, {0, 20, 0}, kMine);
      weapon_.isFlameThrower = false;
      weapon_.Damage = 50;  // the hit robot's own, which a touch must not cost
      RobotController* hit = Robot(game == 2, {0.9f, 20, 2.5f}, kTheirs);
      weapon_.Damage = 10;
      if (game == 2) {  // the copy as a rematch brings it back
        attacker->gameObject()->SetActive(false);
        attacker->gameObject()->SetActive(true);
      }
      Steps(k.steps);
      for (RecordingNetwork::Sent& s : net_->sent) reports.emplace_back(game, std::move(s));
      Destroy(attacker->gameObject());
      Destroy(hit->gameObject());
      Steps(1);  // the robots go at its end, after one more flame step
      net_->sent.clear();
    }
    ASSERT_EQ(reports.size(), k.reports);
    for (const auto& [game, s] : reports) {
      EXPECT_EQ(game, 1) << "reported by the attacker's game alone";
      EXPECT_EQ(s.viewID, kTheirs);
      EXPECT_EQ(s.method, "RemoveHealthOnNetwork");
      EXPECT_EQ(s.target, RpcTarget::All);
      EXPECT_EQ(s.args, k.each);
    }
  }
}

TEST_F(RobotNetworkTest, APeerRunsOnlyTheAllowedDamageReportAndOnlyWithAWholeNumber) {
  RobotController* theirs = Robot(false, {0, 20, 0});
  GameObject& robot = *theirs->gameObject();
  const NetworkCallables& allowed = NetworkCallables::Get();
  EXPECT_TRUE(allowed.Dispatch(robot, "RemoveHealthOnNetwork", {30}, "actor 2"));
  EXPECT_FLOAT_EQ(theirs->Health(), 170);
  // The developer hooks are content methods, never reachable from the room; a wrong argument
  // runs nothing.
  struct Refused {
    const char* method;
    std::vector<NetworkValue> args;
  };
  for (const Refused& r : {Refused{"AdHealth", {}}, Refused{"RemoveHealth", {}},
                           Refused{"RemoveHealthOnNetwork", {std::string("30")}},
                           Refused{"RemoveHealthOnNetwork", {}}}) {
    EXPECT_FALSE(allowed.Dispatch(robot, r.method, r.args, "actor 2")) << r.method;
    EXPECT_FLOAT_EQ(theirs->Health(), 170) << r.method;
  }
}

TEST_F(RobotNetworkTest, AFlameThrowerReportsATenthEveryStep) {
  weapon_.isFlameThrower = true;
  weapon_.Damage = 25;
  Robot(true, {0, 20, 0});
  weapon_.isFlameThrower = false;
  weapon_.Damage = 10;
  Robot(false, {0.9f, 20, 2.5f});
  Steps(1);
  EXPECT_TRUE(net_->sent.empty());
  Steps(1);
  ExpectSent(kTheirs, "RemoveHealthOnNetwork", RpcTarget::All, {2});
}

TEST_F(RobotNetworkTest, WallsAndRamsAreReportedOnTheRobotsOwnView) {
  RobotController* own = Robot(true, {0, 20, 0});
  GameObject* wall = StaticBox("Wall", {0, 20, 3}, {10, 4, 0.2f}, "wall");
  own->OnCollisionEnter(Contact(wall, {0, 20, 1.2f}));
  ExpectSent(kMine, "RemoveHealthOnNetwork", RpcTarget::All, {5});
  EXPECT_FLOAT_EQ(own->Health(), 200);
  Steps(1);
  EXPECT_NEAR(own->myBody->velocity().z, -13, 0.1f);

  body_.ThrowBackForce = 7;
  RobotController* theirs = Robot(false, {10, 20, 0});
  own->myBody->SetVelocity(Vector3::zero());
  own->OnCollisionEnter(Contact(theirs->gameObject(), {5, 20, 0}));
  ExpectSent(kMine, "RemoveHealthOnNetwork", RpcTarget::All, {7});
  Steps(1);
  // 2 × 10,000 × 7 N for 0.02 s on 1,000 kg.
  EXPECT_NEAR(own->myBody->velocity().x, -2.8f, 0.05f);

  // Each game handles its own robot's collisions only: the copy of the other player's robot
  // here ignores being hit by this game's robot, and its wall hits are the other game's to
  // report.
  theirs->OnCollisionEnter(Contact(own->gameObject(), {5, 20, 0}));
  theirs->OnCollisionEnter(Contact(wall, {10, 20, 1.2f}));
  EXPECT_TRUE(net_->sent.empty());
  EXPECT_FLOAT_EQ(theirs->Health(), 200);
}

TEST_F(RobotNetworkTest, ADiamondIsPaidAndHandedToTheMasterClientByItsCollector) {
  PlayerPrefs::SetInt("Diamonds", 0);
  for (bool mine : {true, false}) {
    SCOPED_TRACE(mine ? "own robot" : "other player's robot");
    RobotController* c = Robot(mine, {mine ? 0.0f : 30.0f, 20, 0});
    GameObject* gem = GameObject::Create("Diamond");
    gem->AddComponent<NetworkView>()->viewID = 7;
    GameObject* pickup =
        StaticBox("Pickup", c->transform()->position(), {0.5f, 0.5f, 0.5f}, "diamond");
    pickup->GetComponent<Collider>()->SetIsTrigger(true);
    pickup->transform()->SetParent(gem->transform());
    Steps(2);
    if (mine) {
      ExpectSent(7, "DestroyThisObj", RpcTarget::MasterClient, {});
    } else {
      EXPECT_TRUE(net_->sent.empty());
    }
    EXPECT_TRUE(gem->activeSelf()) << "it stays until the master client removes it";
    Destroy(gem);
    Steps(1);
  }
  // Every robot's pickup pays here, as in single player.
  EXPECT_EQ(PlayerPrefs::GetInt("Diamonds"), 8);
}

TEST_F(RobotNetworkTest, TheOwnRobotSteersAndStreamsItsAngleTheOtherFollowsTheStream) {
  Floor();
  RobotController* own = Robot(true, {0, 0.6f, 0});
  RobotController* theirs = Robot(false, {10, 0.6f, 0});
  theirs->myJoyStick = match_->myJoystick;  // even with a stick it would not steer here
  input().PointerDown({5, 5}).KeyDown(KeyCode::D).KeyDown(KeyCode::W);
  Steps(1);
  auto steer = [](RobotController* c) {
    return c->myParts.wheelFL->GetComponent<WheelCollider>()->steerAngle;
  };
  // Stick up and right, robot facing +z: heading 45.
  EXPECT_NEAR(steer(own), 45, 0.1f);
  auto* sync = own->myParts.wheelFL->GetComponent<WheelNetworkSync>();
  // The stream carries the angle the wheels were given, so the copy steers as they do.
  EXPECT_FLOAT_EQ(sync->angle, steer(own));
  EXPECT_NEAR(own->myParts.wheelFR->GetComponent<WheelNetworkSync>()->angle, sync->angle, 1e-4f);
  EXPECT_FLOAT_EQ(steer(theirs), 0);

  // The stream: the owner writes its angle, the copy in the other game steers by it.
  NetworkStream out(true);
  sync->OnSerializeView(out);
  ASSERT_EQ(out.values().size(), 1u);
  EXPECT_FLOAT_EQ(std::get<float>(out.values()[0]), sync->angle);
  NetworkStream in(false, {NetworkValue(-33.0f)});
  theirs->myParts.wheelFL->GetComponent<WheelNetworkSync>()->OnSerializeView(in);
  EXPECT_FLOAT_EQ(steer(theirs), -33);
  EXPECT_FLOAT_EQ(theirs->myParts.wheelFR->GetComponent<WheelCollider>()->steerAngle, -33);

  // Past the largest angle it is clamped; a short or foreign packet, or one that is no
  // number, leaves the wheels alone and says where it came from.
  NetworkStream far(false, {NetworkValue(400.0f)});
  theirs->myParts.wheelFL->GetComponent<WheelNetworkSync>()->OnSerializeView(far);
  EXPECT_FLOAT_EQ(steer(theirs), 50);
  NetworkStream back(false, {NetworkValue(-33.0f)});
  theirs->myParts.wheelFL->GetComponent<WheelNetworkSync>()->OnSerializeView(back);
  for (std::vector<NetworkValue> bad : {std::vector<NetworkValue>{},
                                        {NetworkValue(3)},
                                        {NetworkValue(std::numeric_limits<float>::quiet_NaN())}}) {
    NetworkStream broken(false, bad);
    theirs->myParts.wheelFL->GetComponent<WheelNetworkSync>()->OnSerializeView(broken);
    EXPECT_FLOAT_EQ(steer(theirs), -33);
  }
  EXPECT_TRUE(log_.Contains("WheelNetworkSync"));
}

}  // namespace
}  // namespace ra::game
