#include "game/match/MatchWaves.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "game/match/GameplayManager.h"
#include "game/robot/RobotBuilder.h"
#include "game/robot/RobotController.h"
#include "game/state/GameManager.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Layers.h"
#include "platform/engine/Random.h"
#include "platform/engine/Strings.h"

namespace ra::game {

namespace {
// A computer robot's part: catalogue entry number - 1, clamped into the list, so a number
// drawn past the end of a small catalogue takes its last entry. Null for an empty list.
template <class Record>
const Record* DrawnPart(const std::vector<Record>& list, int number) {
  if (list.empty()) return nullptr;
  return &list[static_cast<std::size_t>(
      std::clamp(number - 1, 0, static_cast<int>(list.size()) - 1))];
}

// A robot in the arena, owned by this game; null (logged) without a builder or parts.
GameObject* BuildRobot(const RobotBody* body, const RobotWeapons* weapon, const RobotWheels* wheels,
                       Vector3 at) {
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

Vector3 PositionOf(const Transform* t) { return t ? t->position() : Vector3::zero(); }
}  // namespace

RobotController* MatchWaves::ControllerOf(const Ref<GameObject>& robot) {
  return robot ? robot->GetComponent<RobotController>() : nullptr;
}

void MatchWaves::SetTagAndLayer(GameObject* robot, const char* name) {
  robot->tag = name;
  robot->layer = LayerMask::NameToLayer(name);
}

GameObject* MatchWaves::BuildSelectedRobot(Vector3 at) {
  GameManager* state = GameManager::_instance.get();
  if (!state) {
    Debug::LogError("GameplayManager: no GameManager holds the part catalogue; add one");
    return nullptr;
  }
  const GameManager::SelectedParts parts = state->selectedParts();
  return BuildRobot(parts.body, parts.weapon, parts.wheels, at);
}

int MatchWaves::DrawRobotCount(const LevelManager::LevelInfo& info) {
  return std::min(
      Random::gameplay().Range(info.numberOfEnemies,
                               info.numberOfEnemies + info.deviationToNumberOfEnemies + 1),
      GameplayManager::kMaxRobots);
}

GameObject* MatchWaves::BuildPlayerRobot(const LevelManager::LevelInfo& info, int count) {
  DestroyPlayerRobot();
  Transform* at = match_.arenas.SpawnPoint("PlayerPos");
  GameObject* robot = BuildSelectedRobot(PositionOf(at));
  player_ = robot;
  // Spawn markers face the fight.
  if (robot && at) robot->transform()->SetRotation(at->rotation());
  if (RobotController* player = ControllerOf(robot)) {
    // The drawn arms ride on the player's robot and swing.
    player->leftShoulder = match_.leftShoulder;
    player->RightShoulder = match_.RightShoulder;
    player->movementInAxis = match_.armSwing;
    match_.arms.Arm(player);
    // Its health bar floats above the others, so side by side they do not cover each other.
    if (GameObject* bar = player->Healthpanel.get())
      bar->transform()->SetLocalPosition(bar->transform()->localPosition() +
                                         Vector3(0, kPlayerBarRise, 0));
    player->ImproveControls();
    if (count >= 2) player->ImproveHealth(static_cast<float>(count));
    if (info.NoOfStages >= 2) player->ImproveHealth(static_cast<float>(info.NoOfStages));
    SetTagAndLayer(robot, "Player");
  }
  return robot;
}

GameObject* MatchWaves::BuildComputerRobot(int i, int body, int weapon, int wheels) {
  GameManager* state = GameManager::_instance.get();
  if (!state) return nullptr;
  Transform* at = match_.arenas.SpawnPoint(Str("AIPos", i));
  GameObject* robot =
      BuildRobot(DrawnPart(state->AllBodies, body), DrawnPart(state->AllWeapons, weapon),
                 DrawnPart(state->AllWheels, wheels), PositionOf(at));
  computers_[static_cast<std::size_t>(i)] = robot;
  if (RobotController* cpu = ControllerOf(robot)) {
    cpu->SetControllerType(RobotControllerType::CPU);
    // Not the random heading of any direction: one that faces the fight, as the marker does.
    if (at)
      robot->transform()->SetRotation(Quaternion::Euler(
          0, at->eulerAngles().y + Random::gameplay().Range(-kSpawnSpread, kSpawnSpread), 0));
    cpu->otherPlayer = player_ ? player_->transform() : nullptr;
    SetTagAndLayer(robot, "CPU");
  }
  return robot;
}

void MatchWaves::BuildFirstWave(const LevelManager::LevelInfo& info, int count) {
  computers_.assign(static_cast<std::size_t>(count), nullptr);
  for (int i = 0; i < count; ++i) {
    // Drawn in the order body, weapon, wheels, each from 1 to used + deviation - 1.
    const int body = Random::gameplay().Range(1, info.bodiesUsed + info.deviation);
    const int weapon = Random::gameplay().Range(1, info.weaponsUsed + info.deviation);
    const int wheels = Random::gameplay().Range(1, info.wheelsUsed + info.deviation);
    GameObject* robot = BuildComputerRobot(i, body, weapon, wheels);
    if (RobotController* cpu = ControllerOf(robot))
      // The first stage's wave starts with 0.3 to 0.8 of its built health.
      cpu->ImproveHealth(Random::gameplay().Range(0.3f, 0.8f));
  }
}

void MatchWaves::BuildNextWave(const LevelManager::LevelInfo& info, int count) {
  computers_.assign(static_cast<std::size_t>(count), nullptr);
  // Later waves draw from the top of the level's range; their health is not scaled, and the
  // player's robot keeps what it has left.
  for (int i = 0; i < count; ++i) {
    const int body = Random::gameplay().Range(info.bodiesUsed, info.bodiesUsed + info.deviation);
    const int weapon =
        Random::gameplay().Range(info.weaponsUsed, info.weaponsUsed + info.deviation);
    const int wheels = Random::gameplay().Range(info.wheelsUsed, 2 * info.wheelsUsed);
    BuildComputerRobot(i, body, weapon, wheels);
  }
}

void MatchWaves::TakePlayerRobot(GameObject* robot) { player_ = robot; }

void MatchWaves::TakeComputerRobots(std::vector<Ref<GameObject>> robots) {
  computers_ = std::move(robots);
}

void MatchWaves::DestroyPlayerRobot() {
  Destroy(player_);
  player_ = nullptr;
}

void MatchWaves::DestroyComputerRobots() {
  for (const Ref<GameObject>& robot : computers_) Destroy(robot);
}

void MatchWaves::Forget() {
  player_ = nullptr;
  computers_.clear();
}

bool MatchWaves::WaveDefeated() const {
  return std::none_of(computers_.begin(), computers_.end(),
                      [](const auto& r) { return r && r->activeSelf(); });
}

bool MatchWaves::Holds(const GameObject& robot) const {
  return &robot == player_.get() ||
         std::any_of(computers_.begin(), computers_.end(),
                     [&](const Ref<GameObject>& r) { return r.get() == &robot; });
}

}  // namespace ra::game
