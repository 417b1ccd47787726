// Whole-game runs, headless, with the real content, physics and UI, played through the scripted
// input as a person would: the main scene and arenas as the match finds them, a stroke drawn
// in the drawing box becoming arms, the autoplay bot clearing level 1, a two-stage level carried to
// its second arena by the stage camera, and a level lost in a kill zone and retried. Each run
// checks what the player and the developer would see afterwards: the debug log, the saved progress
// and the analytics queue.

#include <gtest/gtest.h>

#include "GameRunFixture.h"
#include "game/levels/LevelPanel.h"
#include "game/match/InputManager.h"
#include "game/robot/RobotController.h"
#include "platform/engine/Layers.h"
#include "platform/engine/Strings.h"
#include "platform/engine/Time.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/Collider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiLayout.h"
#include "support/AnalyticsEvents.h"

namespace ra::app {
namespace {

class GameRunTest : public GameRunFixture {};

TEST_F(GameRunTest, TheMainSceneAndTheArenasCarryWhatTheMatchLooksUp) {
  Start(7, 1, false);
  Frames(2);
  EXPECT_FALSE(log_.HasErrors());
  GameplayManager* m = match();
  ASSERT_TRUE(m);
  EXPECT_EQ(m->levelText->text, "LEVEL 7");
  EXPECT_EQ(m->Diamonds->text, "500");
  EXPECT_TRUE(m->myJoystick);
  EXPECT_FALSE(Shown("JoystickPanel"));
  EXPECT_TRUE(Shown("Menu/PlayButton"));
  EXPECT_FALSE(Shown("ResultPanel/SingleResult"));
  EXPECT_FALSE(Shown("ResultPanel/WinView"));
  EXPECT_FALSE(Shown("ResultPanel/LoseView"));
  ASSERT_TRUE(m->leftShoulder && m->RightShoulder);
  EXPECT_GE(m->leftShoulder->childCount(), 1);
  EXPECT_TRUE(m->armPart.valid());
  EXPECT_TRUE(m->diamondPrefab.valid());
  ASSERT_EQ(m->basePrefab.size(), 3u);

  const int destroyer = LayerMask::NameToLayer("destroyer");
  for (const Prefab& arena : m->basePrefab) {
    SCOPED_TRACE(arena.name());
    GameObject* a = Instantiate(arena);
    ASSERT_TRUE(a);
    Transform* t = a->transform();
    for (const char* place :
         {"PlayerPos", "OtherPos", "AIPos0", "AIPos1", "AIPos2", "AIPos3", "AIPos4", "CameraPos"})
      EXPECT_TRUE(t->Find(place)) << place;
    for (const char* end : {"leftdoor", "rightdoor"}) {
      GameObject* door = FindDeepChild(t, end);
      ASSERT_TRUE(door) << end;
      EXPECT_NE(door->transform()->parent(), t) << end << " lies below the root";
    }
    EXPECT_TRUE(t->GetChild(0)->gameObject()->GetComponent<Collider>());
    int walls = 0, killZones = 0;
    for (Collider* c : a->GetComponentsInChildren<Collider>()) {
      walls += c->CompareTag("wall");
      killZones += c->gameObject()->layer == destroyer;
    }
    EXPECT_GE(walls, 2);
    EXPECT_GE(killZones, 1);
    Destroy(a);
  }
  EXPECT_FALSE(m->basePrefab[0] == m->basePrefab[1] || m->basePrefab[1] == m->basePrefab[2] ||
               m->basePrefab[0] == m->basePrefab[2]);
}

TEST_F(GameRunTest, TheAutoplayBotClearsLevelOneAndGoesOn) {
  Start(1, 2, true);
  ASSERT_TRUE(RunUntil(150, [] { return PlayerPrefs::GetInt("CurrentLevel") >= 2; }))
      << "level 1 not cleared in 150 s of play";
  EXPECT_EQ(log_.Count("Level Cleared"), 1);
  EXPECT_EQ(log_.Count("Sawpnming"), 0);  // level 1 is one arena
  EXPECT_NE(PlayerPrefs::GetInt("Diamonds"), 500);
  EXPECT_EQ(levels()->myCurrentLevel, 2);
  bool started = false, completed = false;
  for (const auto& e : test::AnalyticsEvents("progression")) {
    if (e["name"] != "1") continue;
    started |= e["status"] == "Start";
    completed |= e["status"] == "Complete";
  }
  EXPECT_TRUE(started);
  EXPECT_TRUE(completed);
  // The next level started at once, with the level label following.
  EXPECT_TRUE(RunUntil(2, [this] { return match()->currentLevelInfo.level == 2; }));
  EXPECT_EQ(match()->levelText->text, "LEVEL 2");
}

TEST_F(GameRunTest, AClearedStageCarriesTheCameraToTheSecondArenaWhereStageTwoStarts) {
  Start(10, 3, false);
  Frames(2);
  ASSERT_EQ(match()->Basis.size(), 2u);
  Press("Menu/PlayButton");
  ASSERT_TRUE(RunUntil(5, [this] { return match()->isGameStarted(); }));
  EXPECT_FALSE(Shown("Menu"));
  Ref<GameObject> secondArena = match()->Basis[1];
  Transform* camera = nullptr;
  for (GameObject* r : engine().roots())
    if (r->name == "Main Camera") camera = r->transform();
  Vector3 cameraAtStart;
  GameplayManager::OnStageStarted.Add([&] { cameraAtStart = camera->position(); });
  // Stage 1's wave is destroyed as a fight would: its health runs out.
  for (const Ref<GameObject>& cpu : match()->GeneratedAI)
    cpu->GetComponent<game::RobotController>()->SetHealth(0);
  EXPECT_EQ(log_.Count("Lerp to next target"), 1);
  EXPECT_FALSE(match()->isGameStarted());
  // A short banner says so.
  ASSERT_TRUE(Shown("StageBanner"));
  EXPECT_EQ(FindIn("MatchCanvas", "StageBanner")->GetComponent<Text>()->text, "STAGE 1 CLEARED");
  ASSERT_TRUE(RunUntil(3, [this] { return levels()->myCurrentStage == 2; }));
  // The stage started once the camera stood at the second arena's camera place.
  const Vector3 cameraPos = secondArena->transform()->Find("CameraPos")->position();
  EXPECT_LT((cameraAtStart - cameraPos).magnitude(), 1e-3f);
  EXPECT_EQ(match()->currentbase, secondArena);
  EXPECT_TRUE(match()->isGameStarted());
  const Vector3 playerPos = secondArena->transform()->Find("PlayerPos")->position();
  EXPECT_LT((match()->GeneratedRobot->transform()->position() - playerPos).magnitude(), 1.5f);
  ASSERT_FALSE(match()->GeneratedAI.empty());
  for (const Ref<GameObject>& cpu : match()->GeneratedAI)
    EXPECT_LT(std::fabs(cpu->transform()->position().x - secondArena->transform()->position().x),
              25.0f);
  // The stage bar shows the first stage done.
  EXPECT_TRUE(Shown("StageBar/Stage1/stageBarFilled"));
  EXPECT_FALSE(Shown("StageBar/Stage2/stageBarFilled"));
  Seconds(game::LevelPanel::kBannerSeconds);
  EXPECT_FALSE(Shown("StageBanner"));

  // The last stage: the result says what the level brought.
  for (const Ref<GameObject>& cpu : match()->GeneratedAI)
    cpu->GetComponent<game::RobotController>()->SetHealth(0);
  ASSERT_TRUE(Shown("ResultPanel/SingleResult"));
  EXPECT_FALSE(Shown("StageBanner")) << "a cleared level has its result instead";
  EXPECT_EQ(FindIn("MatchCanvas", "ResultPanel/SingleResult/Detail")->GetComponent<Text>()->text,
            Str("+", match()->totalDiamondsCaughtThisRound, " DIAMONDS"));
}

TEST_F(GameRunTest, ARobotInAKillZoneFailsTheLevelAndRetryStartsItAgain) {
  Start(4, 5, false);
  Frames(2);
  Press("Menu/PlayButton");
  ASSERT_TRUE(RunUntil(5, [this] { return match()->isGameStarted(); }));
  Ref<GameObject> player = match()->GeneratedRobot;
  // Knocked off the arena: it falls onto the kill zone under it.
  player->transform()->SetPosition(match()->currentbase->transform()->position() +
                                   Vector3{0, -6, 0});
  ASSERT_TRUE(RunUntil(3, [this] { return levels()->isLevelFailed(); }));
  EXPECT_FALSE(player->activeSelf());
  EXPECT_TRUE(Shown("ResultPanel/SingleResult"));
  EXPECT_TRUE(Shown("ResultPanel/SingleResult/Retry"));
  EXPECT_FALSE(Shown("ResultPanel/SingleResult/NextLevel"));
  EXPECT_FALSE(Shown("JoystickPanel"));
  EXPECT_EQ(FindIn("MatchCanvas", "ResultPanel/SingleResult/Detail")->GetComponent<Text>()->text,
            Str("FELL INTO A KILL ZONE  +", match()->totalDiamondsCaughtThisRound, " DIAMONDS"));
  auto progressions = test::AnalyticsEvents("progression");
  ASSERT_EQ(progressions.size(), 2u);
  EXPECT_EQ(progressions[1]["status"], "Fail");
  EXPECT_EQ(progressions[1]["name"], "4");

  Press("ResultPanel/SingleResult/Retry");
  EXPECT_FALSE(Shown("ResultPanel/SingleResult"));
  EXPECT_FALSE(levels()->isLevelFailed());
  EXPECT_TRUE(match()->isGameStarted());
  ASSERT_TRUE(match()->GeneratedRobot);
  EXPECT_TRUE(match()->GeneratedRobot->activeSelf());
  EXPECT_FALSE(player);  // the lost robot is gone
  EXPECT_TRUE(Shown("JoystickPanel"));
  EXPECT_EQ(PlayerPrefs::GetInt("CurrentLevel"), 4);
  progressions = test::AnalyticsEvents("progression");
  ASSERT_EQ(progressions.size(), 3u);
  EXPECT_EQ(progressions[2]["status"], "Start");
  EXPECT_EQ(progressions[2]["name"], "4");
}

TEST_F(GameRunTest, APauseStopsTheLevelAndOffersResumeRetrySettingsAndMenu) {
  Start(1, 5, false);
  Frames(2);
  EXPECT_FALSE(Shown("PauseButton")) << "the menu has nothing to pause";
  Press("Menu/PlayButton");
  ASSERT_TRUE(RunUntil(5, [this] { return match()->isGameStarted(); }));
  Frames(1);
  ASSERT_TRUE(Shown("PauseButton"));
  auto escape = [] {
    InputSystem::Get().script().KeyDown(KeyCode::Escape).NextFrame().KeyUp(KeyCode::Escape);
  };

  // Escape pauses and Escape resumes.
  escape();
  Frames(2);
  EXPECT_TRUE(Shown("Pause/Box"));
  EXPECT_EQ(Time::timeScale(), 0);
  const Vector3 at = match()->GeneratedRobot->transform()->position();
  Frames(30);
  EXPECT_EQ(match()->GeneratedRobot->transform()->position(), at) << "nothing moves";
  escape();
  Frames(2);
  EXPECT_FALSE(Shown("Pause/Box"));
  EXPECT_EQ(Time::timeScale(), 1);

  // The button pauses; SETTINGS opens over the box; RETRY starts the level again.
  Press("PauseButton");
  EXPECT_TRUE(Shown("Pause/Box"));
  EXPECT_FALSE(Shown("PauseButton"));
  Press("Pause/Box/Settings");
  EXPECT_TRUE(Shown("SettingsPanel"));
  FindIn("MatchCanvas", "SettingsPanel")->gameObject()->SetActive(false);
  Ref<GameObject> before = match()->GeneratedRobot;
  Press("Pause/Box/Retry");
  EXPECT_EQ(Time::timeScale(), 1);
  EXPECT_FALSE(Shown("Pause/Box"));
  Frames(1);
  EXPECT_FALSE(before) << "a new attempt, with a new robot";
  EXPECT_TRUE(match()->isGameStarted());

  // MENU goes back to the menu.
  Press("PauseButton");
  Press("Pause/Box/Menu");
  EXPECT_EQ(Time::timeScale(), 1);
  ASSERT_TRUE(RunUntil(3, [this] { return Shown("Menu"); }));
}

TEST_F(GameRunTest, AStrokeInTheDrawingBoxHangsAPairOfArmsOnTheShoulders) {
  Start(1, 1, false);
  Frames(2);
  Press("Menu/PlayButton");  // the box is a match's
  ASSERT_TRUE(RunUntil(5, [this] { return match()->isGameStarted(); }));
  Frames(1);
  game::InputManager* box = game::InputManager::instance.get();
  ASSERT_TRUE(box);
  Vector2 centre, half;
  ASSERT_TRUE(UiLayout::ScreenRect(*box->DrawingArea->GetComponent<RectTransform>(), centre, half));
  InputScript& script = InputSystem::Get().script();
  script.PointerMove(centre - Vector2{half.x * 0.5f, 0}).NextFrame();
  script.PointerDown(centre - Vector2{half.x * 0.5f, 0}).NextFrame();
  for (int i = 1; i <= 10; ++i)
    script.PointerMove(centre + Vector2{half.x * (0.1f * i - 0.5f), half.y * 0.05f * i})
        .NextFrame();
  script.PointerUp();
  Frames(14);
  EXPECT_FALSE(box->inputStarted);
  ASSERT_GE(box->MovementPoints.size(), 10u);
  // Densified: no gap longer than 0.14 in the UI camera's world units.
  for (std::size_t i = 1; i < box->MovementPoints.size(); ++i)
    EXPECT_LE(Vector2::Distance(box->MovementPoints[i - 1], box->MovementPoints[i]), 0.14f + 1e-4f);
  EXPECT_EQ(match()->leftArmParts.size(), box->MovementPoints.size());
  EXPECT_EQ(match()->rightArmParts.size(), box->MovementPoints.size());
  EXPECT_EQ(match()->leftArm->transform()->parent(), match()->leftShoulder.get());
  EXPECT_EQ(match()->RightArm->transform()->parent(), match()->RightShoulder.get());
}

}  // namespace
}  // namespace ra::app
