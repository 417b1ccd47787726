#pragma once
// MatchSeam: what the subsystems below the match (robots, levels) ask of the match in
// progress, and what they tell it. GameplayManager implements it and publishes itself while it
// is the playing copy; robots also exist with no match at all (the garage, tests of one robot),
// so every question has the answer of "no match" in the static helpers below: the phase Idle
// (no game started, no level failed), single player, no player's robot, no computer robots.
//
// Seen from the robots: the match decides what a destroyed robot means (a cleared stage, a lost
// level, a multiplayer result) and where a diamond burst goes.

#include <vector>

#include "game/seams/MatchPhase.h"
#include "game/seams/Published.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Vector.h"

namespace ra {
class Joystick;
}

namespace ra::game {

class MatchSeam : public Published<MatchSeam> {
 public:
  // --- questions ---------------------------------------------------------------------------
  // Where the match stands (MatchPhase.h says what each phase means to the robots).
  virtual MatchPhase Phase() const = 0;
  virtual bool SinglePlayer() const = 0;
  // The player's robot; null when there is none.
  virtual GameObject* PlayerRobot() const = 0;
  // The current stage's computer robots; entries may name robots that are gone.
  virtual const std::vector<Ref<GameObject>>& ComputerRobots() const = 0;
  // The joystick that steers the player's robot.
  virtual Joystick* PlayerJoystick() const = 0;
  // Diamonds gained since the game started (pickups and the level's pay).
  virtual int DiamondsThisRound() const = 0;

  // --- reports -----------------------------------------------------------------------------
  // `robot` of this game was destroyed: `playersOwn` is the player's own robot (PLAYER type),
  // otherwise a computer robot or the other player's copy. Only the current round's robots
  // count: one of an earlier round, still waiting to be removed, decides nothing.
  virtual void RobotDestroyed(const GameObject& robot, bool playersOwn) = 0;
  // The retry of a lost level: it is failed no more (LevelManager::ReloadThisLevel).
  virtual void LevelRetried() = 0;
  // The other player's copy has no health left here and waits for its owner's word that the
  // robot is gone (RobotController::RemoveHealthOnNetwork).
  virtual void CopyOutOfHealth() = 0;
  // A collision of the player's robot with another one bursts diamonds at `point`.
  virtual void DiamondBurst(Vector3 point) = 0;
  // The level labels of the match screens show `level`.
  virtual void SetMyLevel(int level) = 0;

  // --- the published match (Published<MatchSeam>::Current) -------------------------------
  static MatchPhase CurrentPhase() { return Current() ? Current()->Phase() : MatchPhase::Idle; }
  // True while robots may drive and fight.
  static bool IsGameStarted() { return GameStartedIn(CurrentPhase()); }
  static bool IsSinglePlayer() { return !Current() || Current()->SinglePlayer(); }
  // From a lost level until a retry or the next game: robots are held still.
  static bool IsLevelFailed() { return CurrentPhase() == MatchPhase::LevelFailed; }
  // From a multiplayer round's result (won or lost) until the rematch or the next game.
  static bool IsRoundDecided() { return RoundDecidedIn(CurrentPhase()); }
  static GameObject* Player() { return Current() ? Current()->PlayerRobot() : nullptr; }
  static int Diamonds() { return Current() ? Current()->DiamondsThisRound() : 0; }
  static const std::vector<Ref<GameObject>>& Computers() {
    static const std::vector<Ref<GameObject>> none;
    return Current() ? Current()->ComputerRobots() : none;
  }

 protected:
  ~MatchSeam() = default;
};

}  // namespace ra::game
