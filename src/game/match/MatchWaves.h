#pragma once
// MatchWaves: the robots of a single-player game. The player's robot is built from the saved
// selections at the playing arena's "PlayerPos"; each stage brings a wave of computer robots
// at "AIPos0".."AIPos4" whose count and parts are drawn within the level's row. Owns the
// round's robots of this game: the player's (in multiplayer too) and the computer robots; the
// match manager shows them as GeneratedRobot and GeneratedAI.
//
// The draws come in a fixed order (count; then body, weapon, wheels and, on the first stage,
// health for each robot in turn), so a seed replays the same waves.

#include <vector>

#include "game/levels/LevelManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Vector.h"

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
  MatchWaves(const MatchWaves&) = delete;
  MatchWaves& operator=(const MatchWaves&) = delete;

  // The player's robot; null before the first game and after a leave.
  const Ref<GameObject>& player() const { return player_; }
  // The current stage's computer robots; the length is the stage's robot count. Destroyed
  // robots stay in it, deactivated, until the next stage or game.
  const std::vector<Ref<GameObject>>& computers() const { return computers_; }

  // How many computer robots a stage of `info` gets: drawn, at most kMaxRobots.
  static int DrawRobotCount(const LevelManager::LevelInfo& info);

  // A robot of the player's saved selections at `at`, driven by this game; null (logged)
  // without a catalogue, a builder or parts. Single player and both multiplayer starts use it.
  static GameObject* BuildSelectedRobot(Vector3 at);
  static RobotController* ControllerOf(const Ref<GameObject>& robot);
  static void SetTagAndLayer(GameObject* robot, const char* name);

  // The player's robot, tagged and on the layer "Player", its controls and health raised for
  // the level: `count` computer robots per stage over the row's stages. It replaces the last.
  GameObject* BuildPlayerRobot(const LevelManager::LevelInfo& info, int count);
  // A robot built elsewhere as the player's (a multiplayer start's networked one, or a hand-made
  // fight's), and computer robots the same way; the robots before them are left as they are.
  void TakePlayerRobot(GameObject* robot);
  void TakeComputerRobots(std::vector<Ref<GameObject>> robots);
  void DestroyPlayerRobot();
  // The first stage's wave: parts from 1 to used + deviation - 1, 0.3 to 0.8 of built health.
  void BuildFirstWave(const LevelManager::LevelInfo& info, int count);
  // A later stage's wave, from the top of the level's range, at full built health.
  void BuildNextWave(const LevelManager::LevelInfo& info, int count);
  void DestroyComputerRobots();
  // The scene that held them is gone: nothing to destroy, nothing to remember.
  void Forget();
  // No computer robot of the stage is left standing.
  bool WaveDefeated() const;
  // The robot is the player's or one of the current wave.
  bool Holds(const GameObject& robot) const;

 private:
  // Computer robot i (into computers_[i]) from drawn part numbers (1-based, clamped into the
  // catalogue), driven by the computer and chasing the player's robot.
  GameObject* BuildComputerRobot(int i, int body, int weapon, int wheels);

  GameplayManager& match_;
  Ref<GameObject> player_;
  std::vector<Ref<GameObject>> computers_;
};

}  // namespace ra::game
