// A robot's health: the bar and text it drives, the scaling and developer steps, and the
// destruction that a set at or below zero causes, once, with its report to the match manager.

#include <gtest/gtest.h>

#include <string>

#include "game/RobotFixture.h"
#include "platform/engine/Engine.h"
#include "platform/physics/Rigidbody.h"

namespace ra::game {
namespace {

class RobotHealthTest : public test::RobotFixture {};

TEST_F(RobotHealthTest, HealthDrivesTheBarAndTextAndDestroysAtZeroOrBelow) {
  struct Case {
    float value;
    float fill;
    const char* text;
    bool destroyed;
  };
  const Case cases[] = {
      {150, 0.75f, "150/200", false},    {260, 1.3f, "260/200", false},
      {0.5f, 0.0025f, "0/200", false},   {0, 0, "0/200", true},
      {-7.5f, -0.0375f, "-7/200", true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.value);
    RobotController* c = Build({0, 1, 0});
    c->SetHealth(k.value);
    EXPECT_FLOAT_EQ(c->Health(), k.value);
    EXPECT_NEAR(c->healthbar->fillAmount, k.fill, 1e-6f);
    EXPECT_EQ(c->healthText->text, k.text);
    EXPECT_EQ(c->isDestroyed, k.destroyed);
    EXPECT_EQ(c->gameObject()->activeSelf(), !k.destroyed);
    Destroy(c->gameObject());
    Steps(1);
  }
}

TEST_F(RobotHealthTest, ScalingAndDeveloperStepsMoveHealthAndFullHealth) {
  RobotController* c = Build({0, 1, 0});
  c->SetHealth(120);
  c->ImproveHealth(0.5f);
  EXPECT_EQ(c->myStats.myHealth, 60);
  EXPECT_EQ(c->healthText->text, "60/60");
  EXPECT_FLOAT_EQ(c->healthbar->fillAmount, 1);
  // The full-health value is truncated; health keeps its fraction.
  c->ImproveHealth(0.55f);
  EXPECT_EQ(c->myStats.myHealth, 33);
  EXPECT_FLOAT_EQ(c->Health(), 33);
  c->SetHealth(101);
  c->ImproveHealth(0.5f);
  EXPECT_EQ(c->myStats.myHealth, 50);
  EXPECT_FLOAT_EQ(c->Health(), 50.5f);
  EXPECT_EQ(c->healthText->text, "50/50");

  c->AdHealth();
  EXPECT_FLOAT_EQ(c->Health(), 250.5f);
  // Scaled to nothing, the bar shows empty rather than a division by zero.
  c->ImproveHealth(0.001f);
  EXPECT_EQ(c->myStats.myHealth, 0);
  EXPECT_FLOAT_EQ(c->healthbar->fillAmount, 0);
  c->ImproveHealth(1000);
  c->RemoveHealth();
  c->RemoveHealth();
  EXPECT_TRUE(c->isDestroyed);
}

TEST_F(RobotHealthTest, KeysHAndJStepHealthOfThePlayersRobotOnly) {
  RobotController* player = Build({0, 1, 0});
  RobotController* cpu = BuildAs(RobotControllerType::CPU, "CPU", {10, 1, 0});
  input()
      .KeyDown(KeyCode::H)
      .NextFrame(2)
      .KeyUp(KeyCode::H)
      .KeyDown(KeyCode::J)
      .NextFrame()
      .KeyUp(KeyCode::J);
  Steps(4);
  // H held for two steps, J for one; the match has not even started.
  EXPECT_FLOAT_EQ(player->Health(), 200 + 200 + 200 - 200);
  EXPECT_FLOAT_EQ(cpu->Health(), 200);
}

TEST_F(RobotHealthTest, DestructionReportsToTheMatchByModeAndType) {
  using GT = GameplayManager::GameType;
  using RT = RobotControllerType;
  struct Case {
    GT mode;
    RT type;
    const char* outcome;
  };
  const Case cases[] = {
      {GT::SINGLEPLAYER, RT::PLAYER, "game over"}, {GT::SINGLEPLAYER, RT::CPU, "stage check"},
      {GT::MULTIPLAYER, RT::PLAYER, "lost"},       {GT::MULTIPLAYER_FRIEND, RT::OTHERPLAYER, "won"},
      {GT::MULTIPLAYER, RT::CPU, "won"},
  };
  std::string events;
  GameplayManager::OnGameEnded.Add([&] { events += "ended "; });
  GameplayManager::OnMultiplayerWin.Add([&] { events += "win "; });
  GameplayManager::OnMultiplayerLose.Add([&] { events += "lose "; });
  for (const Case& k : cases) {
    SCOPED_TRACE(k.outcome);
    auto* levels = Make<LevelManager>("LevelManager");
    auto* match = Make<GameplayManager>("GameplayManager");
    match->myGameType = k.mode;
    match->results.BeginRound();
    events.clear();
    log_.Clear();

    RobotController* c = Build({2, 1, 3});
    c->SetControllerType(k.type);
    // One of the round's robots: only those count.
    if (k.type == RT::PLAYER)
      match->waves.TakePlayerRobot(c->gameObject());
    else
      match->waves.TakeComputerRobots({c->gameObject()});
    const Vector3 at = c->transform()->position();
    c->SetHealth(0);
    EXPECT_TRUE(c->isDestroyed);
    EXPECT_FALSE(c->gameObject()->activeSelf());
    ASSERT_EQ(CountRoots("TBoom"), 1);

    const std::string outcome = k.outcome;
    EXPECT_EQ(levels->isLevelFailed(), outcome == "game over");
    EXPECT_EQ(log_.Count("Stage Clearewd "), outcome == "stage check" ? 1 : 0);
    EXPECT_EQ(match->isMPGameLost(), outcome == "lost");
    EXPECT_EQ(match->isMPGameWon(), outcome == "won");
    // A win stops the round, and the last computer robot gone clears the stage; a loss leaves
    // the robots to the failed level's hold.
    EXPECT_EQ(match->isGameStarted(), outcome != "won" && outcome != "stage check");
    EXPECT_EQ(events, outcome == "game over" ? "ended "
                      : outcome == "lost"    ? "lose ended "
                      : outcome == "won"     ? "win ended "
                                             : "");
    for (GameObject* r : Engine::Current().roots())
      if (r->name == "TBoom") {
        EXPECT_NEAR((r->transform()->position() - at).magnitude(), 0, 1e-4f);
        Destroy(r);
      }
    Destroy(c->gameObject());
    Destroy(match->gameObject());
    Destroy(levels->gameObject());
    Steps(1);
  }
}

// A destroyed robot that keeps losing health (a second hit in the same step, a kill zone after
// a fatal ram) shows it, but explodes and reports once; a rematch re-arms it.
TEST_F(RobotHealthTest, ARobotIsDestroyedOnceUntilItIsResetForARematch) {
  auto* match = Make<GameplayManager>("GameplayManager");
  match->myGameType = GameplayManager::GameType::MULTIPLAYER;
  int losses = 0;
  GameplayManager::OnMultiplayerLose.Add([&] { ++losses; });
  RobotController* c = Build({4, 1, 0});
  match->waves.TakePlayerRobot(c->gameObject());
  Steps(1);  // the first frame records the start pose and health
  c->transform()->SetPosition({9, 3, 9});
  c->transform()->SetRotation(Quaternion::Euler(0, 90, 0));

  c->SetHealth(-5);
  c->SetHealth(-20);
  c->RemoveHealthOnNetwork(10);
  EXPECT_EQ(c->healthText->text, "-30/200");
  EXPECT_EQ(CountRoots("TBoom"), 1);
  EXPECT_EQ(losses, 1);

  match->RestartGameMultiplayer();  // resets the robot and lets the new round end again
  EXPECT_FALSE(c->isDestroyed);
  EXPECT_TRUE(c->gameObject()->activeSelf());
  EXPECT_FLOAT_EQ(c->Health(), 200);
  EXPECT_EQ(c->healthText->text, "200/200");
  EXPECT_NEAR((c->transform()->position() - Vector3(4, 1, 0)).magnitude(), 0, 1e-4f);
  EXPECT_NEAR(Quaternion::Angle(c->transform()->rotation(), Quaternion::identity()), 0, 1e-3f);
  EXPECT_NEAR(c->myBody->velocity().magnitude(), 0, 1e-6f);

  c->SetHealth(0);
  EXPECT_EQ(CountRoots("TBoom"), 2);
  EXPECT_EQ(losses, 2);
}

}  // namespace
}  // namespace ra::game
