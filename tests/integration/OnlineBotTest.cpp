// An online match in one game with a recording room client, the autoplay bot at the stick:
// the other player's robot is a copy that only the streams would move, so the test can hold it
// where it wants it.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "GameRunFixture.h"
#include "game/robot/RobotController.h"
#include "platform/engine/Mathf.h"
#include "platform/engine/Time.h"
#include "platform/network/RecordingNetwork.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Joystick.h"

namespace ra::app {
namespace {

class OnlineBotTest : public GameRunFixture {
 protected:
  // A started match of this game (the master client) against a copy of the other's robot.
  void StartMatch() {
    engine().AddSystem(std::make_unique<RecordingNetwork>());
    Start(1, 3, true);
    Autoplay::Install(engine()).PlayOnline(Autoplay::Online::Random);
    match()->myGameType = GameplayManager::GameType::MULTIPLAYER;
    match()->StartGame_Multiplayer(GameplayManager::GameType::MULTIPLAYER);
    match()->CreateMyRobotOnNetwork(0, 0, 0, 2001);
    ASSERT_TRUE(match()->GeneratedRobot && match()->OtherPlayerGeneratedRobot);
  }
  float Speed() const {
    return match()->GeneratedRobot->GetComponent<Rigidbody>()->velocity().magnitude();
  }
  // Degrees between the way the bot holds the stick and the way to the other robot; -1 while
  // the stick is let go (the bot draws a stroke every few seconds).
  float StickOffTheOther() const {
    const Vector2 s = match()->myJoystick->direction();
    if (!match()->myJoystick->pressed() || (s.x == 0 && s.y == 0)) return -1;
    const Vector3 to = match()->OtherPlayerGeneratedRobot->transform()->position() -
                       match()->GeneratedRobot->transform()->position();
    const float d = std::atan2(s.x, s.y) - std::atan2(to.x, to.z);
    return std::fabs(std::remainder(d, 2 * Mathf::PI)) * Mathf::Rad2Deg;
  }
};

TEST_F(OnlineBotTest, ARobotHeldFastTurnsAwayForAMomentThenChasesAgain) {
  StartMatch();
  // The bot's robot is wedged (held where it stands, as against a wall or under the other
  // robot's side): the stick says go, the robot makes no headway.
  match()->GeneratedRobot->GetComponent<Rigidbody>()->SetIsKinematic(true);
  ASSERT_TRUE(RunUntil(2, [&] { return StickOffTheOther() >= 0; }));
  const double held = Time::time();
  EXPECT_LT(StickOffTheOther(), 20) << "it heads for the other robot";

  // After kStuckTime without headway it holds the stick across, away from the other robot...
  ASSERT_TRUE(RunUntil(6, [&] { return StickOffTheOther() > 60; })) << "it never turned away";
  const double turned = Time::time();
  // The robot itself backs off, online as a computer robot does.
  EXPECT_TRUE(match()->GeneratedRobot->GetComponent<game::RobotController>()->BackingOff());
  EXPECT_GE(turned - held, game::RobotController::kStuckTime - 2 * kFrame);
  // ...for kBackOffTime, then heads for it again.
  ASSERT_TRUE(RunUntil(3, [&] {
    const float off = StickOffTheOther();
    return off >= 0 && off < 20;
  }));
  EXPECT_GE(Time::time() - turned, game::RobotController::kBackOffTime - 2 * kFrame);
}

TEST_F(OnlineBotTest, AWinnersRobotStandsUntilTheRematch) {
  StartMatch();
  ASSERT_TRUE(RunUntil(3, [this] { return Speed() > 1; })) << "the bot never drove";
  match()->WinMultiplayer();
  // Behind the result the robot comes to rest and stays there: no wheels drive it on into a
  // kill zone, so the win stays the round's only result.
  RunUntil(10, [] { return false; });
  EXPECT_LT(Speed(), 0.01f);
  EXPECT_FALSE(match()->GeneratedRobot->GetComponent<game::RobotController>()->isDestroyed);
  EXPECT_TRUE(match()->isMPGameWon());
  EXPECT_FALSE(match()->isMPGameLost());
  // The rematch lets it go.
  match()->RestartGameMultiplayer();
  EXPECT_TRUE(RunUntil(3, [this] { return Speed() > 1; }));
}

}  // namespace
}  // namespace ra::app
