#include "game/match/GameplayManager.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <limits>

#include "game/levels/LevelPanel.h"
#include "game/match/InputManager.h"
#include "game/robot/RobotController.h"
#include "game/state/GameManager.h"
#include "game/state/PartCatalogue.h"
#include "game/state/RobotBuilder.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Layers.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Random.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Strings.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/services/Analytics.h"

namespace ra::game {

namespace {
// The balance is a 32-bit int in the saved progress; an add past its range stops at the end
// instead of wrapping to a negative balance.
int SaturatingAdd(int a, int b) {
  const long long sum = static_cast<long long>(a) + b;
  return static_cast<int>(
      std::clamp<long long>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

constexpr float kArmDestroyDelay = 0.01f;  // seconds the old arms outlive a new stroke
}  // namespace

// --- lifetime ------------------------------------------------------------------------------

void GameplayManager::Awake() {
  if (!instance) {
    instance = this;
  } else {
    // A copy from a reloaded scene: the first one lives on, on this scene's objects.
    AdoptSceneReferences(*instance, *this);
    instance->EnterReloadedScene();
    Destroy(gameObject());
  }
  DontDestroyOnLoad(gameObject());
}

void GameplayManager::OnDestroy() {
  if (isTheInstance()) instance = nullptr;
}

void GameplayManager::OnEnable() {
  if (!isTheInstance()) return;
  LevelManager::OnLevelLoaded.Add(this, &GameplayManager::LoadNextLevel);
  LevelManager::OnLevelReloaded.Add(this, &GameplayManager::ReloadSameLevel);
}

void GameplayManager::OnDisable() {
  LevelManager::OnLevelLoaded.Remove(this, &GameplayManager::LoadNextLevel);
  LevelManager::OnLevelReloaded.Remove(this, &GameplayManager::ReloadSameLevel);
}

void GameplayManager::Start() {
  if (isTheInstance()) SetUpScene();
}

void GameplayManager::SetUpScene() {
  MakeStage();
  ShowLevelText(LevelManager::instance ? LevelManager::instance->myCurrentLevel : 1);
  RefreshDiamondLabel();
}

void GameplayManager::EnterReloadedScene() {
  // The robots, arenas and arms went with the old scene, so the game in progress is over as
  // when it is left: nothing runs, the stage counter is back at 1, and the new scene gets its
  // arenas and labels as at the first start. The level, the balance and the catalogue live on.
  isGameStarted = false;
  isStageCleared = false;
  GeneratedRobot = nullptr;
  GeneratedAI.clear();
  leftArm = RightArm = nullptr;
  leftArmParts.clear();
  rightArmParts.clear();
  if (LevelManager* levels = LevelManager::instance.get()) levels->myCurrentStage = 1;
  SetUpScene();
}

// --- arenas --------------------------------------------------------------------------------

GameObject* GameplayManager::FindDeepChild(Transform* root, std::string_view name) {
  std::deque<Transform*> queue;
  if (root) queue.push_back(root);
  while (!queue.empty()) {
    Transform* t = queue.front();
    queue.pop_front();
    if (t->gameObject()->name == name) return t->gameObject();
    for (Transform* child : t->children()) queue.push_back(child);
  }
  return nullptr;
}

namespace {
// The collider that is on only for the current stage's arena: on the arena's first child.
void SetStageCollider(GameObject* arena, bool enabled) {
  if (!arena || arena->transform()->childCount() == 0) return;
  if (Collider* c = arena->transform()->GetChild(0)->gameObject()->GetComponent<Collider>())
    c->SetEnabled(enabled);
}

// A spawn point of the arena by name (a direct child); reported when the template lacks it.
Transform* SpawnPoint(GameObject* arena, const std::string& name) {
  Transform* t = arena ? arena->transform()->Find(name) : nullptr;
  if (!t && arena)
    Debug::LogError(Str("GameplayManager: arena '", arena->name, "' has no child \"", name,
                        "\"; the robot starts at the arena's origin. Add it to the template."));
  return t;
}
}  // namespace

void GameplayManager::MakeStage() {
  if (basePrefab.empty()) {
    Debug::LogError(
        "GameplayManager.MakeStage: basePrefab is empty; set the arena templates "
        "in the scene");
    return;
  }
  const Prefab& arena =
      basePrefab[static_cast<std::size_t>(Random::Range(0, static_cast<int>(basePrefab.size())))];
  GameObject* first = Instantiate(arena);
  if (first) first->transform()->SetRotation(Quaternion::identity());
  currentbase = first;
  leftWall = FindDeepChild(first ? first->transform() : nullptr, "leftdoor");
  rightWall = FindDeepChild(first ? first->transform() : nullptr, "rightdoor");
  Basis.clear();
  Basis.push_back(first);
  const float direction = Random::Range(0, 2) == 0 ? kStageSpacing : -kStageSpacing;
  LevelManager* levels = LevelManager::instance.get();
  const int stages = levels ? levels->getStagesForLevel(levels->myCurrentLevel) : 1;
  const Vector3 origin = first ? first->transform()->position() : Vector3::zero();
  for (int i = 1; i < stages; ++i) {
    Debug::Log("Sawpnming");
    GameObject* copy = Instantiate(arena, origin + Vector3(direction * static_cast<float>(i), 0, 0),
                                   Quaternion::identity());
    SetStageCollider(copy, false);
    Basis.push_back(copy);
  }
}

// --- single-player game --------------------------------------------------------------------

namespace {
// A computer robot's part: catalogue entry number - 1, clamped into the list, so a number
// drawn past the end of a small catalogue takes its last entry. Null for an empty list.
template <class Record>
const Record* DrawnPart(const std::vector<Record>& list, int number) {
  if (list.empty()) return nullptr;
  return &list[static_cast<std::size_t>(
      std::clamp(number - 1, 0, static_cast<int>(list.size()) - 1))];
}

int DrawRobotCount(const LevelManager::LevelInfo& info) {
  return std::min(Random::Range(info.numberOfEnemies,
                                info.numberOfEnemies + info.deviationToNumberOfEnemies + 1),
                  GameplayManager::kMaxRobots);
}
}  // namespace

RobotController* GameplayManager::ControllerOf(const Ref<GameObject>& robot) {
  return robot ? robot->GetComponent<RobotController>() : nullptr;
}

void GameplayManager::SetTagAndLayer(GameObject* robot, const char* name) {
  robot->tag = name;
  robot->layer = LayerMask::NameToLayer(name);
}

GameObject* GameplayManager::BuildRobot(const RobotBody* body, const RobotWeapons* weapon,
                                        const RobotWheels* wheels, Vector3 at) {
  if (!RobotBuilder::instance) {
    Debug::LogError("GameplayManager: no RobotBuilder in the scene; no robot is built. Add one.");
    return nullptr;
  }
  if (!body || !weapon || !wheels) {
    Debug::LogError("GameplayManager: the part catalogue has an empty list; no robot is built");
    return nullptr;
  }
  return RobotBuilder::instance->createRobot(*body, *weapon, *wheels, at, false, true);
}

GameObject* GameplayManager::BuildPlayerRobot() {
  GameManager* state = GameManager::_instance.get();
  if (!state) {
    Debug::LogError("GameplayManager: no GameManager holds the part catalogue; add one");
    return nullptr;
  }
  Transform* at = SpawnPoint(currentbase.get(), "PlayerPos");
  return BuildRobot(
      CatalogueRecordByIndex(state->AllBodies, PlayerPrefs::GetInt("BodySelected", 1),
                             "saved \"BodySelected\""),
      CatalogueRecordByIndex(state->AllWeapons, PlayerPrefs::GetInt("WeaponSelected", 1),
                             "saved \"WeaponSelected\""),
      CatalogueRecordByIndex(state->AllWheels, PlayerPrefs::GetInt("WheelSelected", 1),
                             "saved \"WheelSelected\""),
      at ? at->position() : Vector3::zero());
}

GameObject* GameplayManager::BuildComputerRobot(int i, int body, int weapon, int wheels) {
  GameManager* state = GameManager::_instance.get();
  if (!state) return nullptr;
  Transform* at = SpawnPoint(currentbase.get(), Str("AIPos", i));
  GameObject* robot =
      BuildRobot(DrawnPart(state->AllBodies, body), DrawnPart(state->AllWeapons, weapon),
                 DrawnPart(state->AllWheels, wheels), at ? at->position() : Vector3::zero());
  GeneratedAI[static_cast<std::size_t>(i)] = robot;
  if (RobotController* cpu = ControllerOf(robot)) {
    cpu->SetControllerType(RobotControllerType::CPU);
    cpu->otherPlayer = GeneratedRobot ? GeneratedRobot->transform() : nullptr;
    SetTagAndLayer(robot, "CPU");
  }
  return robot;
}

void GameplayManager::DestroyComputerRobots() {
  for (const Ref<GameObject>& robot : GeneratedAI) Destroy(robot);
}

void GameplayManager::StartGame() {
  myGameType = GameType::SINGLEPLAYER;
  isMPGameLost = isMPGameWon = false;
  totalDiamondsCaughtThisRound = 0;
  for (const Ref<GameObject>& g : ObjToDisable)
    if (g) g->SetActive(false);
  DestroyComputerRobots();
  isGameStarted = true;
  LevelManager* levels = LevelManager::instance.get();
  if (!levels) {
    Debug::LogError(
        "GameplayManager.StartGame: no LevelManager in the scene to read the level "
        "from; add one");
    return;
  }
  levels->isLevelFailed = false;
  ShowJoystick();
  Destroy(GeneratedRobot);
  GeneratedRobot = nullptr;

  currentLevelInfo = levels->getCurrentLevelInfo();
  const LevelManager::LevelInfo info = currentLevelInfo;
  const int count = DrawRobotCount(info);
  GeneratedAI.assign(static_cast<std::size_t>(count), nullptr);

  GeneratedRobot = BuildPlayerRobot();
  if (RobotController* player = ControllerOf(GeneratedRobot)) {
    player->ImproveControls();
    if (count >= 2) player->ImproveHealth(static_cast<float>(count));
    if (info.NoOfStages >= 2) player->ImproveHealth(static_cast<float>(info.NoOfStages));
    SetTagAndLayer(GeneratedRobot.get(), "Player");
  }

  Debug::Log(Str("Total bots", count));
  Debug::Log(Str("total count", levels->allLevelsD.size()));

  for (int i = 0; i < count; ++i) {
    // Drawn in the order body, weapon, wheels, each from 1 to used + deviation - 1.
    const int body = Random::Range(1, info.bodiesUsed + info.deviation);
    const int weapon = Random::Range(1, info.weaponsUsed + info.deviation);
    const int wheels = Random::Range(1, info.wheelsUsed + info.deviation);
    GameObject* robot = BuildComputerRobot(i, body, weapon, wheels);
    if (RobotController* cpu = ControllerOf(robot))
      // The first stage's wave starts with 0.3 to 0.8 of its built health.
      cpu->ImproveHealth(Random::Range(0.3f, 0.8f));
  }

  if (OnGameStarted.hasHandlers()) OnGameStarted.Raise();
  if (LevelPanel::instance) LevelPanel::instance->SetLevelBars();
  ReportProgression(Analytics::ProgressionStatus::Start);
}

// --- stages and results --------------------------------------------------------------------

void GameplayManager::StartNextStage() {
  if (OnStageStarted.hasHandlers()) OnStageStarted.Raise();
  isGameStarted = true;
  isStageCleared = false;
  LevelManager* levels = LevelManager::instance.get();
  if (!levels) return;
  const int stage = levels->myCurrentStage;
  if (stage < 1 || stage > static_cast<int>(Basis.size()) || !Basis[stage - 1]) {
    Debug::LogError(Str("GameplayManager.StartNextStage: stage ", stage, " has no arena (the ",
                        "level has ", Basis.size(), "); the stage is not started"));
    return;
  }
  SetStageCollider(currentbase.get(), false);
  currentbase = Basis[static_cast<std::size_t>(stage - 1)];
  SetStageCollider(currentbase.get(), true);
  leftWall = FindDeepChild(currentbase->transform(), "leftdoor");
  rightWall = FindDeepChild(currentbase->transform(), "rightdoor");

  if (GameObject* player = GeneratedRobot.get()) {
    if (Transform* at = SpawnPoint(currentbase.get(), "PlayerPos"))
      player->transform()->SetPosition(at->position());
    if (Rigidbody* body = player->GetComponent<Rigidbody>()) body->SetVelocity(Vector3::zero());
  }

  const LevelManager::LevelInfo info = levels->getCurrentLevelInfo();
  const int count = DrawRobotCount(info);
  DestroyComputerRobots();
  GeneratedAI.assign(static_cast<std::size_t>(count), nullptr);
  // Later waves draw from the top of the level's range; their health is not scaled, and the
  // player's robot keeps what it has left.
  for (int i = 0; i < count; ++i) {
    const int body = Random::Range(info.bodiesUsed, info.bodiesUsed + info.deviation);
    const int weapon = Random::Range(info.weaponsUsed, info.weaponsUsed + info.deviation);
    const int wheels = Random::Range(info.wheelsUsed, 2 * info.wheelsUsed);
    BuildComputerRobot(i, body, weapon, wheels);
  }
}

void GameplayManager::checkForStageClear() {
  Debug::Log("Stage Clearewd ");
  const bool empty = std::none_of(GeneratedAI.begin(), GeneratedAI.end(),
                                  [](const auto& r) { return r && r->activeSelf(); });
  LevelManager* levels = LevelManager::instance.get();
  const int stage = levels ? levels->myCurrentStage : 1;
  Debug::Log(Str("Stage", stage, " info ", currentLevelInfo.NoOfStages));
  if (!empty) return;
  if (stage == currentLevelInfo.NoOfStages) {
    ReportProgression(Analytics::ProgressionStatus::Complete);
    isLevelCleared = true;
    Debug::Log("Level Cleared");
    if (levels) levels->ClearLevel();
    return;
  }
  if (OnStageCleared.hasHandlers()) OnStageCleared.Raise();
  isGameStarted = false;
  isStageCleared = true;
}

void GameplayManager::GameOver() {
  if (joyStickCanvas) joyStickCanvas->SetActive(false);
  // isGameStarted stays set: LevelManager::isLevelFailed holds every robot still.
  ReportProgression(Analytics::ProgressionStatus::Fail);
  if (LevelManager* levels = LevelManager::instance.get()) levels->LevelFaield();
  if (OnGameEnded.hasHandlers()) OnGameEnded.Raise();
}

void GameplayManager::LoadNextLevel() { RebuildLevel(); }

void GameplayManager::ReloadSameLevel() { RebuildLevel(); }

void GameplayManager::RebuildLevel() {
  LevelManager* levels = LevelManager::instance.get();
  if (levels) levels->myCurrentStage = 1;
  DestroyArenas();
  MakeStage();
  ShowLevelText(levels ? levels->myCurrentLevel : 1);
  StartGame();
}

void GameplayManager::RestartLevel() {
  SceneManager::LoadScene(SceneManager::GetActiveScene().buildIndex);
}

void GameplayManager::DestroyArenas() {
  for (const Ref<GameObject>& arena : Basis) Destroy(arena);
  Basis.clear();
}

void GameplayManager::ReportProgression(Analytics::ProgressionStatus status) {
  LevelManager* levels = LevelManager::instance.get();
  const RobotController* player = ControllerOf(GeneratedRobot);
  const float health = player ? player->Health() : 0;
  Analytics::NewProgressionEvent(status, Str(levels ? levels->myCurrentLevel : 1),
                                 static_cast<int>(health));
}

// --- leaving -------------------------------------------------------------------------------

void GameplayManager::LeaveGame() {
  if (onGameLeave.hasHandlers()) onGameLeave.Raise();
  for (const Ref<GameObject>& g : objToDisableOnLeave)
    if (g) g->SetActive(false);
  for (const Ref<GameObject>& g : objToEnableOnLeave)
    if (g) g->SetActive(true);
  isGameStarted = false;
  Destroy(GeneratedRobot);
  if (myGameType != GameType::SINGLEPLAYER) return;  // the room's leave belongs to the room client
  DestroyArenas();
  DestroyComputerRobots();
  if (LevelManager* levels = LevelManager::instance.get()) levels->myCurrentStage = 1;
  MakeStage();
}

// --- multiplayer results -------------------------------------------------------------------

void GameplayManager::LoseMultiPlayer() {
  isMPGameLost = true;
  if (OnMultiplayerLose.hasHandlers()) OnMultiplayerLose.Raise();
  if (OnGameEnded.hasHandlers()) OnGameEnded.Raise();
}

void GameplayManager::WinMultiplayer() {
  isMPGameWon = true;
  isGameStarted = false;
  if (OnMultiplayerWin.hasHandlers()) OnMultiplayerWin.Raise();
  if (OnGameEnded.hasHandlers()) OnGameEnded.Raise();
}

// --- labels --------------------------------------------------------------------------------

void GameplayManager::SetMyLevel(int level) {
  for (const Ref<Text>& label : LevelPlaces)
    if (label) label->text = Str("LEVEL ", level);
}

void GameplayManager::ShowLevelText(int level) {
  if (levelText) levelText->text = Str("LEVEL ", level);
  SetMyLevel(level);
}

void GameplayManager::RefreshDiamondLabel() {
  if (Diamonds) Diamonds->text = Str(PlayerPrefs::GetInt("Diamonds"));
}

void GameplayManager::ShowJoystick() {
  if (myJoystick) myJoystick->gameObject()->SetActive(true);
  if (joyStickCanvas) joyStickCanvas->SetActive(true);
}

// --- diamonds ------------------------------------------------------------------------------

void GameplayManager::AddDiamonds(int amount) {
  PlayerPrefs::SetInt("Diamonds", SaturatingAdd(PlayerPrefs::GetInt("Diamonds"), amount));
  totalDiamondsCaughtThisRound = SaturatingAdd(totalDiamondsCaughtThisRound, amount);
  if (amount > 0)
    Analytics::NewResourceEvent(Analytics::ResourceFlowType::Source, "Diamonds",
                                static_cast<float>(amount), "Gem", "");
  else if (amount < 0)
    Analytics::NewResourceEvent(Analytics::ResourceFlowType::Sink, "Diamonds",
                                static_cast<float>(-static_cast<long long>(amount)), "Gem", "");
  RefreshDiamondLabel();
}

void GameplayManager::ProduceDiamonds(Vector3 point) {
  // Multiplayer bursts are networked objects that only the room's master client creates; the
  // room client makes them, not this single-player path.
  if (myGameType != GameType::SINGLEPLAYER) return;
  // The bound is drawn anew at every test: after j diamonds (j = 3..7) the burst ends with
  // probability (j - 2) / 5.
  for (int i = 0; i < Random::Range(3, 8); ++i) {
    const float u = Random::Range(-1.5f, 1.5f);
    const float v = Random::Range(-1.5f, 1.5f);
    if (!Instantiate(diamondPrefab, {point.x + u, point.y, point.z + v}, Quaternion::identity()))
      return;  // no template (already logged): one message, not seven
  }
}

// --- arms ----------------------------------------------------------------------------------

void GameplayManager::DestroyArms() {
  for (auto* parts : {&leftArmParts, &rightArmParts}) {
    for (const Ref<GameObject>& part : *parts) Destroy(part, kArmDestroyDelay);
    parts->clear();
  }
  Destroy(leftArm, kArmDestroyDelay);
  Destroy(RightArm, kArmDestroyDelay);
}

void GameplayManager::CreateArms() {
  DestroyArms();
  leftArm = GameObject::Create("leftArm");
  RightArm = GameObject::Create("RightArm");
  InputManager* input = InputManager::instance.get();
  static const std::vector<Vector2> kNoStroke;
  const std::vector<Vector2>& p = input ? input->MovementPoints : kNoStroke;
  const std::size_t n = p.size();

  // Segment i is turned about z so that its local y points back along the stroke, from the
  // following point towards the preceding one. A one-point stroke (a tap) has no direction:
  // its single segment stays unturned.
  auto turnOf = [&p, n](std::size_t i) -> float {
    if (n < 2) return 0.0f;
    const Vector2 d = i == 0 ? p[0] - p[1] : (i + 1 < n ? p[i - 1] - p[i + 1] : p[i - 1] - p[i]);
    return std::atan2(d.y, d.x) * 57.29578f - 90.0f;
  };
  auto build = [&](GameObject* arm, std::vector<Ref<GameObject>>& parts) {
    for (std::size_t i = 0; i < n; ++i) {
      GameObject* segment =
          Instantiate(armPart, Vector3{p[i].x, p[i].y, 0}, Quaternion::identity());
      if (!segment) return;  // no template (already logged)
      segment->transform()->SetRotation(Quaternion::Euler(0, 0, turnOf(i)));
      segment->transform()->SetParent(arm->transform(), true);
      parts.push_back(segment);
    }
  };
  build(leftArm.get(), leftArmParts);
  build(RightArm.get(), rightArmParts);

  // The segments sit around the roots' origin, so scaling the roots shrinks the drawing about
  // the stroke's first point, which then lands on each shoulder's pose marker.
  const Vector3 scale{ArmsXYScale, ArmsXYScale, ArmsZScale};
  leftArm->transform()->SetLocalScale(scale);
  RightArm->transform()->SetLocalScale(scale);
  auto hang = [](GameObject* arm, Transform* shoulder, const char* which) {
    if (!shoulder || shoulder->childCount() == 0) {
      Debug::LogError(Str("GameplayManager.CreateArms: the ", which,
                          " shoulder is not set or has no pose marker child; the arm stays at "
                          "the world origin. Set it in the scene with a first child."));
      return;
    }
    Transform* pose = shoulder->GetChild(0);
    arm->transform()->SetParent(shoulder, true);
    arm->transform()->SetLocalRotation(pose->localRotation());
    arm->transform()->SetLocalPosition(pose->localPosition());
  };
  hang(RightArm.get(), RightShoulder.get(), "right");
  hang(leftArm.get(), leftShoulder.get(), "left");
}

}  // namespace ra::game
