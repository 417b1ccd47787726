#pragma once
// The game's random streams, one per purpose, all seeded from one number (--seed, the test
// fixtures' seed) so a run can be repeated:
//
//   gameplay()  what decides a fight: arenas, waves, the computer's parts and health, spawn
//               turns, rewards, diamond bursts and their flight
//   effects()   what only shows: particles
//   autoplay()  the built-in bot's hand
//   online()    what the game makes up for the online services (a private room's code, the
//               number after a new player's name): drawn when their answers come, on the
//               network's time, so no other stream may feel them
//
// Keeping them apart is the point: a new spark or a change to how the bot draws must not shift
// the draws of every fight after it. Gameplay code draws from gameplay() and nothing else
// draws from it. The gameplay stream starts from the seed itself, so a seed gives the fights it
// gave when there was only one stream, as long as nothing else drew in between.

#include <cstdint>

#include "platform/engine/RandomStream.h"

namespace ra {

class Random {
 public:
  static void InitState(std::uint32_t seed);  // seeds every stream
  static std::uint32_t seed();
  static RandomStream& gameplay();
  static RandomStream& effects();
  static RandomStream& autoplay();
  static RandomStream& online();
};

}  // namespace ra
