#pragma once
// What an online match looked like from this game (--online-report FILE), for checking two
// games against each other. One JSON object a line, one line per frame while this game has a
// robot of the match (its own or the opponent's copy):
//
//   t (wall seconds on the machine's steady clock, the same clock in every process of one
//   machine, so two games' lines can be laid side by side), time (this game's seconds),
//   master (this game is the room's master client), started, won, lost (the round's flags),
//   round (1 for the first, one more at each rematch), own and other (this game's robot and
//   its copy of the opponent's, or null): view (id), tag, x, y, z (m), speed (m/s), health, steer
//   (the front-left wheel's steering angle, degrees), destroyed. A round's first line also has
//   arena: name (the playing arena's) and hazards (each kill zone's [x, y, z], m).
//
// It only watches: it reads the match once a frame and never changes the game.

#include <filesystem>
#include <fstream>

#include "platform/engine/EngineSystem.h"

namespace ra {
class Engine;
}

namespace ra::app {

class OnlineRecorder : public EngineSystem {
 public:
  // Adds the recorder to `engine`, writing to `file` (replaced); returns it.
  static OnlineRecorder& Install(Engine& engine, const std::filesystem::path& file);
  explicit OnlineRecorder(const std::filesystem::path& file);

  void BeginFrame() override;

 private:
  std::ofstream out_;
  int round_ = 0;
  bool ended_ = false;  // the round has a result (won or lost) not yet cleared by a rematch
};

}  // namespace ra::app
