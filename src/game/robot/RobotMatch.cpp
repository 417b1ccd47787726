/*
 * Answers a robot's questions about its match by looking up the manager singletons afresh on every
 * call, so a manager that appears or goes away is noticed at the next question. Nothing is cached
 * here.
 */
#include "game/robot/RobotMatch.h"

#include "game/levels/LevelManager.h"
#include "game/match/GameplayManager.h"

namespace ra::game::robot_match {

bool GameStarted() {
  GameplayManager* match = GameplayManager::instance;
  return match && match->isGameStarted;
}

bool SinglePlayer() {
  GameplayManager* match = GameplayManager::instance;
  return !match || match->myGameType == GameplayManager::GameType::SINGLEPLAYER;
}

bool LevelFailed() {
  LevelManager* levels = LevelManager::instance;
  return levels && levels->isLevelFailed;
}

GameObject* PlayerRobot() {
  GameplayManager* match = GameplayManager::instance;
  return match ? match->GeneratedRobot.get() : nullptr;
}

const std::vector<Ref<GameObject>>& ComputerRobots() {
  // Returning a reference needs a list that outlives the call, so the empty case shares one static
  // vector.
  static const std::vector<Ref<GameObject>> none;
  GameplayManager* match = GameplayManager::instance;
  return match ? match->GeneratedAI : none;
}

}  // namespace ra::game::robot_match
