// The autoplay bot as the balancing runs use it: it shops before it presses play, draws strokes
// of many points that become arms on the shoulders, and its recorder writes one line per
// attempt that says how the attempt went.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "GameRunFixture.h"
#include "app/AutoplayRecorder.h"
#include "game/robot/RobotController.h"
#include "game/robot/WeaponCollisionDetector.h"

namespace ra::app {
namespace {

class AutoplayTest : public GameRunFixture {
 protected:
  std::vector<nlohmann::json> Report() const {
    std::vector<nlohmann::json> out;
    std::ifstream in(report_);
    for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
    return out;
  }
  std::filesystem::path report_ = data_.path() / "report.jsonl";
};

TEST_F(AutoplayTest, ShopsTheBestAffordableUpgradeBeforeItPressesPlay) {
  Start(1, 2, true);
  ASSERT_TRUE(RunUntil(5, [this] { return match()->isGameStarted(); }));
  // 500 diamonds: the second weapon (320, 1.4 times the first one's damage) is a larger gain
  // than the second wheels (260, 4 against 3) or body (390, 118 against 100), and then nothing
  // else is affordable.
  EXPECT_EQ(PlayerPrefs::GetInt("WeaponSelected"), 2);
  EXPECT_EQ(PlayerPrefs::GetInt("WeaponUnlocked2"), 1);
  EXPECT_EQ(PlayerPrefs::GetInt("Diamonds"), 180);
  EXPECT_EQ(PlayerPrefs::GetInt("BodySelected"), 1);
  EXPECT_EQ(PlayerPrefs::GetInt("WheelSelected"), 1);
  // The game was built from what the bot bought.
  auto* player = match()->GeneratedRobot->GetComponent<game::RobotController>();
  EXPECT_EQ(player->myStats.Damage, 14);
}

TEST_F(AutoplayTest, AnIdlePlayerPressesPlayAndLeavesTheRobotAndTheGarageAlone) {
  Start(1, 4, true);
  Autoplay::Install(engine()).PlayIdle();
  ASSERT_TRUE(RunUntil(5, [this] { return match()->isGameStarted(); }));
  bool steered = false;
  RunUntil(15, [&] {
    steered = steered || (match()->myJoystick && match()->myJoystick->pressed());
    return false;
  });
  EXPECT_FALSE(steered);
  EXPECT_TRUE(match()->leftArmParts.empty()) << "no stroke was drawn";
  EXPECT_EQ(PlayerPrefs::GetInt("WeaponSelected"), 1) << "nothing was bought";
  EXPECT_FALSE(PlayerPrefs::HasKey("WeaponUnlocked2"));
}

TEST_F(AutoplayTest, DrawsStrokesOfManyPointsThatHangOnTheShoulders) {
  Start(1, 4, true);
  ASSERT_TRUE(RunUntil(30, [this] { return match()->leftArmParts.size() > 0; }))
      << "no stroke was drawn in 30 s of play";
  // A press, a move every frame across the box and a release: a long stroke, not a tap.
  EXPECT_GT(match()->leftArmParts.size(), 5u);
  EXPECT_EQ(match()->leftArmParts.size(), match()->rightArmParts.size());
  EXPECT_EQ(match()->leftArm->transform()->parent(), match()->leftShoulder.get());
  // The arms ride on the player's robot and hit for it.
  GameObject* player = match()->GeneratedRobot.get();
  EXPECT_LT((match()->leftShoulder->position() - player->transform()->position()).magnitude(), 2);
  auto* own = player->GetComponent<game::RobotController>();
  for (const Ref<GameObject>& part : match()->rightArmParts) {
    auto* detector = part->GetComponent<game::WeaponCollisionDetector>();
    ASSERT_TRUE(detector);
    EXPECT_EQ(detector->myController.get(), own);
  }
}

TEST_F(AutoplayTest, EveryRobotStartsFacingTheFight) {
  Start(30, 1, false);  // five robots a stage
  Frames(2);
  for (int game = 0; game < 3; ++game) {  // each draws its own headings
    match()->StartGame();
    // The player's robot faces the computer robots (+x), and they face it, 30 degrees at most
    // off the line: no robot starts facing an open edge or a lava pad.
    EXPECT_GT(match()->GeneratedRobot->transform()->forward().x, 0.99f);
    for (const Ref<GameObject>& cpu : match()->GeneratedAI)
      EXPECT_LT(cpu->transform()->forward().x, -0.86f);
    match()->LeaveGame();
    Frames(1);
  }
}

TEST_F(AutoplayTest, TheRecorderWritesALinePerAttempt) {
  AutoplayRecorder::Install(engine(), report_);
  Start(1, 2, true);
  ASSERT_TRUE(RunUntil(150, [] { return PlayerPrefs::GetInt("CurrentLevel") >= 2; }));
  ASSERT_TRUE(RunUntil(3, [this] { return match()->currentLevelInfo.level == 2; }));
  Frames(2);
  engine().GetSystem<AutoplayRecorder>()->Stop();
  const auto lines = Report();
  ASSERT_GE(lines.size(), 2u);
  const nlohmann::json& first = lines.front();
  EXPECT_EQ(first["level"], 1);
  EXPECT_EQ(first["attempt"], 1);
  EXPECT_EQ(first["stages"], 1);
  EXPECT_EQ(first["weapon"], 2);
  EXPECT_GT(first["seconds"].get<double>(), 0);
  // Failures say what killed the robot; the last line is the attempt the run stopped in.
  for (const auto& line : lines) {
    if (line["result"] == "failed") {
      EXPECT_TRUE(line["cause"] == "killzone" || line["cause"] == "health") << line;
    }
  }
  EXPECT_EQ(lines.back()["result"], "unfinished");
  EXPECT_EQ(lines.back()["level"], 2);
  const bool cleared = std::any_of(lines.begin(), lines.end(), [](const nlohmann::json& l) {
    return l["level"] == 1 && l["result"] == "cleared";
  });
  EXPECT_TRUE(cleared);
}

TEST_F(AutoplayTest, ALevelWhoseLastRobotGoesWithThePlayersIsRecordedCleared) {
  // A mutual kill in one contact clears the level (a cleared level is not failed), though the
  // player's robot is gone too: the report says so instead of leaving the attempt unfinished.
  AutoplayRecorder::Install(engine(), report_);
  Start(1, 2, true);
  ASSERT_TRUE(RunUntil(30, [this] { return match()->isGameStarted() && match()->GeneratedRobot; }));
  for (const Ref<GameObject>& cpu : match()->GeneratedAI)
    if (cpu) cpu->GetComponent<game::RobotController>()->SetHealth(0);
  match()->GeneratedRobot->GetComponent<game::RobotController>()->SetHealth(0);
  Frames(2);
  ASSERT_TRUE(match()->isLevelCleared());
  engine().GetSystem<AutoplayRecorder>()->Stop();
  const auto lines = Report();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0]["result"], "cleared") << lines[0];
  EXPECT_EQ(lines[0]["level"], 1);
}

}  // namespace
}  // namespace ra::app
