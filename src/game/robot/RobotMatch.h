#pragma once
// What a robot asks of the match it fights in. A robot can exist without a match manager (the
// garage, tests of one robot): then no match has started, it is single player, and the
// computer-robot list is empty.

#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"

namespace ra::game::robot_match {

bool GameStarted();
bool SinglePlayer();
bool LevelFailed();
// The player's robot (the match manager's GeneratedRobot); null when there is none.
GameObject* PlayerRobot();
// The computer robots of the current stage; entries may name robots that are gone.
const std::vector<Ref<GameObject>>& ComputerRobots();

}  // namespace ra::game::robot_match
