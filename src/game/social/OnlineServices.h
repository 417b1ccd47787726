#pragma once
// OnlineServices: the mark that this run plays online. The app adds it to a player's game (and
// a test to its engine) and then the social components sign in, register for pushes, reach the
// leaderboard and load ads; without it they only log that the run is offline, so a test of
// another part or a frame-counted headless run never depends on a services process answering
// on this machine.

#include "platform/engine/EngineSystem.h"

namespace ra {
class Engine;
}

namespace ra::game {

class OnlineServices : public EngineSystem {
 public:
  static void Install(Engine& engine);
  // True when the running engine has the mark.
  static bool Active();
};

}  // namespace ra::game
