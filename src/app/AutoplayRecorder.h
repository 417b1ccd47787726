#pragma once
// What the autoplay bot's games looked like, for balancing (--autoplay-report FILE). One JSON
// object a line, one line per level attempt, written when the attempt ends (and for the
// attempt still running when the run stops, with "result": "unfinished"):
//
//   level, attempt (1 = the first time this run met the level), result ("cleared", "failed",
//   "unfinished"), cause ("killzone" or "health" for a failure), seconds (game time from the
//   start of the attempt), stage (reached) and stages (of the level), longest_stage (seconds),
//   early_killzone (the player's robot fell into a kill zone within 10 s of a stage start),
//   on_back_max (longest spell of the player's robot upside down, seconds), on_back_over3
//   (spells longer than 3 s), thrown_out (robots that left the arena over a wall),
//   cpu_killzone and cpu_early_killzone (computer robots lost to kill zones, at all and
//   within 10 s of their stage's start), diamonds_start and diamonds_end (the balance), body,
//   weapon, wheels (the player's selected part numbers), arena (the template's name).
//
// It only watches: it reads the match, the level table and the robots once a frame and never
// changes the game, so a run with a report plays exactly like one without.

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/ArenaGround.h"
#include "platform/engine/EngineSystem.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Vector.h"

namespace ra {
class Engine;
}

namespace ra::app {

class AutoplayRecorder : public EngineSystem {
 public:
  static constexpr float kEarly = 10;      // seconds after a stage start that count as early
  static constexpr float kLongOnBack = 3;  // seconds upside down that count as stuck

  // Adds the recorder to `engine`, writing to `file` (appended); returns it.
  static AutoplayRecorder& Install(Engine& engine, const std::filesystem::path& file);
  explicit AutoplayRecorder(const std::filesystem::path& file);

  void BeginFrame() override;
  // Writes the attempt still running as "unfinished"; call before the saved progress closes.
  void Stop();

 private:
  struct Watched {
    Ref<GameObject> robot;
    Vector3 lastInside;
    bool left = false;  // has left the floor
    bool gone = false;  // destroyed, counted
  };
  struct Attempt {
    bool open = false;
    int level = 0, attempt = 0, stage = 0, stages = 0;
    double start = 0, stageStart = 0, longestStage = 0;
    double onBackSince = -1, onBackMax = 0;
    int onBackOver3 = 0, thrownOut = 0, cpuKillzone = 0, cpuEarlyKillzone = 0;
    bool earlyKillzone = false;
    int diamondsStart = 0;
    int body = 0, weapon = 0, wheels = 0;
    std::string arena;
  };

  void Begin(GameObject* player);
  void EnterStage(int stage);
  void Watch(GameObject* robot);
  void Track(double now);
  void Finish(const char* result, const char* cause, double now);
  bool OverAWall(Vector3 from) const;

  std::ofstream out_;
  Attempt a_;
  ObjectId player_{};
  std::vector<Watched> watched_;
  ArenaGround ground_;
  std::vector<int> attemptsPerLevel_;
  bool failedSeen_ = false;
};

}  // namespace ra::app
