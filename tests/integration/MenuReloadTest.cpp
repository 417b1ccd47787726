// The result panel's menu button loads the main scene again. The managers that survive loads
// keep the run (level, balance, catalogue) but must work on the new scene's objects: Play after
// the menu builds a robot on an arena of the new scene, the labels that change are the ones
// shown, and the next-level and retry buttons of the new result panel still lead on.

#include <gtest/gtest.h>

#include "GameRunFixture.h"
#include "game/robot/RobotController.h"
#include "game/social/AlertPopup.h"
#include "game/social/FireBasePushNotif.h"
#include "game/social/LeaderboardsScript.h"
#include "game/state/GameManager.h"
#include "platform/engine/ActionList.h"
#include "platform/render/Texture2D.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace ra::app {
namespace {

using game::GameManager;

class MenuReloadTest : public GameRunFixture {
 protected:
  GameObject* SceneObject(const char* root, const char* path) {
    Transform* t = FindIn(root, path);
    return t ? t->gameObject() : nullptr;
  }

  void Play() {
    Press("Menu/PlayButton");
    ASSERT_TRUE(RunUntil(5, [this] { return match()->isGameStarted(); }));
  }

  // The current stage's wave destroyed as a fight would: its health runs out.
  void ClearTheStage() {
    for (const Ref<GameObject>& cpu : match()->GeneratedAI)
      cpu->GetComponent<game::RobotController>()->SetHealth(0);
    Frames(2);
  }

  // Knocked off the arena: the player's robot falls onto the kill zone under it.
  void FallIntoTheKillZone() {
    match()->GeneratedRobot->transform()->SetPosition(
        match()->currentbase->transform()->position() + Vector3{0, -6, 0});
    ASSERT_TRUE(RunUntil(3, [this] { return levels()->isLevelFailed(); }));
  }

  // The result panel's menu button, pressed as a player would.
  void GoToMenu() {
    Press("ResultPanel/SingleResult/Menu");
    Frames(2);
  }

  // A game runs on the current scene: the player's robot and the wave stand on the arena
  // the match built in it, and stay there for a second of play.
  void ExpectAGameOnTheNewScene() {
    ASSERT_FALSE(match()->Basis.empty());
    GameObject* arena = match()->currentbase.get();
    ASSERT_TRUE(arena);
    EXPECT_EQ(match()->Basis[0].get(), arena);
    ASSERT_TRUE(match()->GeneratedRobot);
    ASSERT_FALSE(match()->GeneratedAI.empty());
    Frames(50);
    const Vector3 playerPos = arena->transform()->Find("PlayerPos")->position();
    const Vector3 at = match()->GeneratedRobot->transform()->position();
    EXPECT_LT((at - playerPos).magnitude(), 3.0f);
    EXPECT_GT(at.y, arena->transform()->position().y - 1);  // on the floor, not through it
    for (const Ref<GameObject>& cpu : match()->GeneratedAI) {
      ASSERT_TRUE(cpu);
      EXPECT_LT(std::fabs(cpu->transform()->position().x - arena->transform()->position().x),
                25.0f);
    }
    EXPECT_FALSE(Shown("Menu"));
    EXPECT_TRUE(Shown("JoystickPanel"));
    EXPECT_TRUE(match()->myJoystick->gameObject()->activeInHierarchy());
  }
};

TEST_F(MenuReloadTest, AfterAClearedLevelTheMenuLeadsToAGameOnTheNewSceneAndTheNextLevel) {
  Start(3, 11, false);
  Frames(2);
  GameManager* state = GameManager::_instance.get();
  GameplayManager* m = match();
  LevelManager* l = levels();
  state->currentTimeInt = 1234;  // run state of each kept manager, to outlive the reload
  m->ArmsXYScale = 0.5f;
  const auto picture = std::make_shared<Texture2D>(4, 4);
  m->SetMyName("Ada");  // as the sign-in does
  m->SetMyProfilePic(picture);
  Play();
  Ref<GameObject> oldArena = m->currentbase;
  Ref<GameObject> oldRobot = m->GeneratedRobot;
  Ref<Text> oldLevelText = m->levelText;
  ClearTheStage();
  ASSERT_EQ(log_.Count("Level Cleared"), 1);
  EXPECT_TRUE(Shown("ResultPanel/SingleResult/NextLevel"));
  const int balance = PlayerPrefs::GetInt("Diamonds");

  GoToMenu();
  EXPECT_FALSE(log_.HasErrors());
  // One copy of each manager, the first, with its run state.
  EXPECT_EQ(GameManager::_instance.get(), state);
  EXPECT_EQ(match(), m);
  EXPECT_EQ(levels(), l);
  EXPECT_EQ(engine().FindObjectsOfType<GameManager>().size(), 1u);
  EXPECT_EQ(engine().FindObjectsOfType<GameplayManager>().size(), 1u);
  EXPECT_EQ(engine().FindObjectsOfType<LevelManager>().size(), 1u);
  EXPECT_EQ(state->currentTimeInt, 1234);
  EXPECT_EQ(m->ArmsXYScale, 0.5f);
  EXPECT_GE(state->AllBodies.size(), 12u);
  EXPECT_EQ(l->myCurrentLevel, 3);
  EXPECT_EQ(PlayerPrefs::GetInt("CurrentLevel"), 3);
  EXPECT_EQ(PlayerPrefs::GetInt("Diamonds"), balance);
  // The old scene is gone and the match is over; the new scene has its own arena and labels,
  // and the menu is up.
  EXPECT_FALSE(oldArena);
  EXPECT_FALSE(oldRobot);
  EXPECT_FALSE(oldLevelText);
  EXPECT_FALSE(m->isGameStarted());
  EXPECT_EQ(l->myCurrentStage, 1);
  ASSERT_EQ(m->Basis.size(), 1u);  // level 3 has one stage
  EXPECT_TRUE(m->Basis[0]);
  EXPECT_EQ(m->levelText.get(), SceneObject("MatchCanvas", "LevelText")->GetComponent<Text>());
  EXPECT_EQ(m->levelText->text, "LEVEL 3");
  EXPECT_EQ(m->Diamonds->text, std::to_string(balance));
  EXPECT_EQ(m->leftShoulder->gameObject(), SceneObject("Maker", "LeftShoulder"));
  // The versus panel of the new scene shows the player as signed in, not the template.
  EXPECT_EQ(SceneObject("MatchCanvas", "Online/VsPanel/MyName")->GetComponent<Text>()->text, "Ada");
  EXPECT_EQ(SceneObject("MatchCanvas", "Online/VsPanel/MyPicture")
                ->GetComponent<Image>()
                ->sprite->texture,
            picture);
  // The social managers kept across the load work on the new scene's screens too.
  ASSERT_TRUE(game::LeaderboardsScript::instance);
  EXPECT_EQ(game::LeaderboardsScript::instance->leaderboardScreen.get(),
            SceneObject("MatchCanvas", "Leaderboard"));
  ASSERT_TRUE(game::FireBasePushNotif::instance);
  EXPECT_EQ(game::FireBasePushNotif::instance->Alert_instance->gameObject(),
            SceneObject("MatchCanvas", "Alert"));
  EXPECT_TRUE(Shown("Menu/PlayButton"));
  EXPECT_FALSE(Shown("JoystickPanel"));

  Play();
  ExpectAGameOnTheNewScene();
  m->AddDiamonds(10);
  EXPECT_EQ(m->Diamonds->text, std::to_string(balance + 10));

  // The new scene's result panel goes on to the next level on the new scene's arenas.
  ClearTheStage();
  ASSERT_EQ(log_.Count("Level Cleared"), 2);
  Press("ResultPanel/SingleResult/NextLevel");
  EXPECT_EQ(PlayerPrefs::GetInt("CurrentLevel"), 4);
  EXPECT_EQ(l->myCurrentLevel, 4);
  EXPECT_EQ(m->levelText->text, "LEVEL 4");
  EXPECT_TRUE(m->isGameStarted());
  ExpectAGameOnTheNewScene();
  EXPECT_FALSE(log_.HasErrors());
}

TEST_F(MenuReloadTest, AfterAFailedLevelTheMenuLeadsToAGameThatCanBeLostAndRetried) {
  Start(12, 12, false);  // two stages
  Frames(2);
  Play();
  FallIntoTheKillZone();
  EXPECT_TRUE(Shown("ResultPanel/SingleResult/Retry"));

  GoToMenu();
  EXPECT_FALSE(log_.HasErrors());
  EXPECT_FALSE(match()->isGameStarted());
  EXPECT_EQ(match()->Basis.size(), 2u);
  EXPECT_TRUE(match()->Basis[0] && match()->Basis[1]);
  EXPECT_EQ(PlayerPrefs::GetInt("CurrentLevel"), 12);

  Play();
  EXPECT_FALSE(levels()->isLevelFailed());
  ExpectAGameOnTheNewScene();
  // The robot drives: the joystick the match hands it is the new scene's.
  const Vector3 before = match()->GeneratedRobot->transform()->position();
  // Toward the computer robots, the way the robot faces at the start (a level stick gives no
  // drive, so a thumb's lean up).
  InputSystem::Get().script().Stick({0.95f, 0.3f});
  Frames(50);
  InputSystem::Get().script().Stick({});
  EXPECT_GT((match()->GeneratedRobot->transform()->position() - before).magnitude(), 0.5f);

  FallIntoTheKillZone();
  Press("ResultPanel/SingleResult/Retry");
  EXPECT_FALSE(levels()->isLevelFailed());
  EXPECT_TRUE(match()->isGameStarted());
  ExpectAGameOnTheNewScene();
  EXPECT_EQ(PlayerPrefs::GetInt("CurrentLevel"), 12);
  EXPECT_FALSE(log_.HasErrors());
}

// The online buttons call managers kept across the load (the room connection, the menus'
// manager); the new scene wired them to its own copies of those, which go at once.
TEST_F(MenuReloadTest, AfterTheMenuTheButtonsOfTheKeptManagersStillAnswer) {
  Start(1, 13, false);
  Frames(2);
  Play();
  ClearTheStage();
  GoToMenu();
  // Each reload hands the new scene's calls to the kept managers; those of the scene before
  // went with it, so the table of handed-on calls stays the size one reload makes.
  const std::size_t redirects = ActionList::RedirectCount();
  EXPECT_GT(redirects, 0u);
  Play();
  ClearTheStage();
  GoToMenu();
  EXPECT_EQ(ActionList::RedirectCount(), redirects);
  Press("Online/Buttons/Private");
  EXPECT_EQ(FindIn("MatchCanvas", "Online/Feedback")->gameObject()->GetComponent<Text>()->text,
            "There was an error you are not connected to our master server ")
      << "PRIVATE ROOM asks for a room (this game has no room service)";
  Press("Online/Buttons/Join");
  EXPECT_TRUE(Shown("Online/JoinPanel")) << "JOIN ROOM opens the room-code panel";
  EXPECT_FALSE(log_.HasErrors());
}

}  // namespace
}  // namespace ra::app
