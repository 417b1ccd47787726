#pragma once
// OnlineServices: the mark that this run plays online. The app adds it to a player's game (and
// a test to its engine) and then the social components sign in, register for pushes, reach the
// leaderboard and load ads, and the room connection presents a connect ticket from the
// services; without it they only log that the run is offline (the room connection goes
// without a ticket), so a test of another part or a frame-counted headless run never depends
// on a services process answering on this machine.
//
// It also carries how this run's sign-in ended, for the room connection below the social
// features: its connect ticket names the signed-in player, so it waits for the sign-in first.

#include "platform/engine/EngineSystem.h"

namespace ra {
class Engine;
}

namespace ra::game {

class OnlineServices : public EngineSystem {
 public:
  enum class SignIn { Running, SignedIn, Failed };

  static void Install(Engine& engine);
  // The running engine's mark, or null when the run is offline.
  static OnlineServices* Find();
  static bool Active() { return Find() != nullptr; }

  // Running from the start of the run until the sign-in component's chain ends (written by it).
  SignIn signIn = SignIn::Running;
};

}  // namespace ra::game
