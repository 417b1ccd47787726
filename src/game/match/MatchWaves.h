#pragma once
// MatchWaves: the robots of a single-player game. The player's robot is built from the saved
// selections at the playing arena's "PlayerPos"; each stage brings a wave of computer robots
// at "AIPos0".."AIPos4" whose count and parts are drawn within the level's row. Works on the
// match manager's GeneratedRobot and GeneratedAI, which the robots and panels read.
//
// The draws come in a fixed order (count; then body, weapon, wheels and, on the first stage,
// health for each robot in turn), so a seed replays the same waves.

#include "game/levels/LevelManager.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Vector.h"

namespace ra {
class GameObject;
}

namespace ra::game {
class RobotController;
}

namespace ra::game {

class GameplayManager;

class MatchWaves {
 public:
  // Computer robots start facing their spawn marker's way, give or take this many degrees:
  // toward the fight, never a hazard behind them.
  static constexpr float kSpawnSpread = 30;
  // Metres the player's health bar floats above where the builder puts every robot's.
  static constexpr float kPlayerBarRise = 0.8f;

  explicit MatchWaves(GameplayManager& match) : match_(match) {}

  // How many computer robots a stage of `info` gets: drawn, at most kMaxRobots.
  static int DrawRobotCount(const LevelManager::LevelInfo& info);

  // A robot of the player's saved selections at `at`, driven by this game; null (logged)
  // without a catalogue, a builder or parts. Single player and both multiplayer starts use it.
  static GameObject* BuildSelectedRobot(Vector3 at);
  static RobotController* ControllerOf(const Ref<GameObject>& robot);
  static void SetTagAndLayer(GameObject* robot, const char* name);

  // The player's robot, tagged and on the layer "Player", its controls and health raised for
  // the level: `count` computer robots per stage over the row's stages.
  GameObject* BuildPlayerRobot(const LevelManager::LevelInfo& info, int count);
  // The first stage's wave: parts from 1 to used + deviation - 1, 0.3 to 0.8 of built health.
  void BuildFirstWave(const LevelManager::LevelInfo& info, int count);
  // A later stage's wave, from the top of the level's range, at full built health.
  void BuildNextWave(const LevelManager::LevelInfo& info, int count);
  void DestroyComputerRobots();
  // No computer robot of the stage is left standing.
  bool WaveDefeated() const;

 private:
  // Computer robot i (into GeneratedAI[i]) from drawn part numbers (1-based, clamped into the
  // catalogue), driven by the computer and chasing the player's robot.
  GameObject* BuildComputerRobot(int i, int body, int weapon, int wheels);

  GameplayManager& match_;
};

}  // namespace ra::game
