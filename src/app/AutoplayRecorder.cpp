/*
 * Turns the autoplay bot's play into one JSON line per level attempt. BeginFrame drives it: it
 * compares the live match with the open attempt in a_, then calls Begin for a new player's robot,
 * EnterStage for a new stage, Track for the robots and Finish for a result. Finish writes and
 * closes the attempt, so whatever belongs in the line has to be counted into a_ before it runs.
 * The watched robots and the ground are rebuilt at each stage, while the attempt numbers per level
 * last for the whole run.
 */
#include "app/AutoplayRecorder.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <nlohmann/json.hpp>

#include "game/levels/LevelManager.h"
#include "game/match/GameplayManager.h"
#include "game/robot/RobotController.h"
#include "game/state/SavedProgress.h"
#include "game/state/Wallet.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Strings.h"
#include "platform/engine/Time.h"

namespace ra::app {

namespace {

using game::GameplayManager;
using game::LevelManager;
using game::RobotController;

// Robots pass the floor's edge by a frame's travel before the check sees them: a wall whose
// footprint, grown by this much, holds the last point seen inside was what they crossed.
constexpr float kWallReach = 0.3f;

RobotController* ControllerOf(GameObject* g) {
  return g ? g->GetComponent<RobotController>() : nullptr;
}

}  // namespace

AutoplayRecorder& AutoplayRecorder::Install(Engine& engine, const std::filesystem::path& file) {
  if (AutoplayRecorder* r = engine.GetSystem<AutoplayRecorder>()) return *r;
  return *engine.AddSystem(std::make_unique<AutoplayRecorder>(file));
}

AutoplayRecorder::AutoplayRecorder(const std::filesystem::path& file) : out_(file, std::ios::app) {
  if (!out_)
    Debug::LogError(Str("autoplay: cannot write the report ", file.string(),
                        "; the run goes on without one. Pass a writable --autoplay-report path."));
}

// Finish clears a_.open, so a second call, or one after a result was written, adds no line.
void AutoplayRecorder::Stop() {
  if (a_.open) Finish("unfinished", nullptr, Time::time());
}

void AutoplayRecorder::Begin(GameObject* player) {
  LevelManager* levels = LevelManager::instance.get();
  GameplayManager* match = GameplayManager::instance.get();
  // Back to the defaults, so no count carries over: stage 0 means no stage entered yet and
  // onBackSince -1 means not upside down.
  a_ = Attempt{};
  a_.open = true;
  a_.level = levels ? levels->myCurrentLevel : 0;
  // Level 4 with an empty table grows it to five zeros, and the increment below then makes this
  // attempt 1; the next try at level 4 is attempt 2.
  if (a_.level >= static_cast<int>(attemptsPerLevel_.size()))
    attemptsPerLevel_.resize(static_cast<std::size_t>(a_.level) + 1, 0);
  a_.attempt = ++attemptsPerLevel_[static_cast<std::size_t>(std::max(a_.level, 0))];
  a_.stages = match ? match->currentLevelInfo.NoOfStages : 0;
  a_.start = Time::time();
  a_.diamondsStart = game::Wallet::Balance();
  a_.body = game::SavedProgress::Selected(game::PartKind::Body);
  a_.weapon = game::SavedProgress::Selected(game::PartKind::Weapon);
  a_.wheels = game::SavedProgress::Selected(game::PartKind::Wheels);
  if (match && match->currentbase) a_.arena = match->currentbase->name;
  // BeginFrame compares this id to spot the next attempt, and Track uses it to tell the player's
  // robot from the computer's.
  player_ = player->id();
  failedSeen_ = false;
  EnterStage(levels ? levels->myCurrentStage : 1);
}

void AutoplayRecorder::EnterStage(int stage) {
  const double now = Time::time();
  // Closes the stage being left. In a new attempt the stage is still 0, so there is nothing to
  // close; the last stage is closed by Finish.
  if (a_.stage > 0) a_.longestStage = std::max(a_.longestStage, now - a_.stageStart);
  a_.stage = stage;
  a_.stageStart = now;
  watched_.clear();
  GameplayManager* match = GameplayManager::instance.get();
  if (!match) return;
  ground_ = ArenaGround::Of(match->currentbase.get(), kWallReach);
  // The list is filled only here, so a robot must already be generated when its stage is entered
  // to be counted.
  Watch(match->GeneratedRobot.get());
  for (const Ref<GameObject>& cpu : match->GeneratedAI) Watch(cpu.get());
}

void AutoplayRecorder::Watch(GameObject* robot) {
  if (!robot) return;
  Watched w;
  w.robot = robot;
  w.lastInside = robot->transform()->position();
  watched_.push_back(w);
}

bool AutoplayRecorder::OverAWall(Vector3 from) const {
  return std::any_of(ground_.walls.begin(), ground_.walls.end(),
                     [&](const GroundRect& w) { return w.Contains(from); });
}

// The left and gone flags stay set until EnterStage rebuilds the list, so a robot counts at most
// once per stage as thrown out and once as lost. One that is thrown over a wall into a kill zone
// can count as both.
void AutoplayRecorder::Track(double now) {
  const bool early = now - a_.stageStart < kEarly;
  for (Watched& w : watched_) {
    GameObject* g = w.robot.get();
    if (!g || w.gone) continue;
    const bool isPlayer = g->id() == player_;
    if (!g->activeSelf()) {
      // Destroyed with health left: a kill zone took it.
      w.gone = true;
      const RobotController* c = ControllerOf(g);
      // The player's robot is left out because BeginFrame judges its loss, through
      // FellIntoKillZone.
      if (!isPlayer && c && c->Health() > 0) {
        ++a_.cpuKillzone;
        if (early) ++a_.cpuEarlyKillzone;
      }
      continue;
    }
    const Vector3 p = g->transform()->position();
    if (ground_.floor.Contains(p)) {
      w.lastInside = p;
    } else if (!w.left) {
      w.left = true;
      // lastInside stopped moving when the robot left the floor. With a wall's edge at x = 10,
      // grown to 9.7, a robot last seen at 9.8 went over the wall, and one last seen at 9.5 did
      // not.
      if (OverAWall(w.lastInside)) ++a_.thrownOut;
    }
  }
}

void AutoplayRecorder::Finish(const char* result, const char* cause, double now) {
  a_.longestStage = std::max(a_.longestStage, now - a_.stageStart);
  if (a_.onBackSince >= 0) {  // still upside down when the attempt ended
    // BeginFrame only adds up a spell when the robot rights itself, so one still running is added
    // here: 4.2 s raises the maximum if it is the longest and counts as over 3 s.
    a_.onBackMax = std::max(a_.onBackMax, now - a_.onBackSince);
    if (now - a_.onBackSince > kLongOnBack) ++a_.onBackOver3;
  }
  // Times are rounded to hundredths: 12.3456 becomes 1234.56, then 1235, then 12.35. A null cause
  // is turned into a JSON null by hand, because a string cannot be built from a null pointer.
  nlohmann::json j = {{"level", a_.level},
                      {"attempt", a_.attempt},
                      {"result", result},
                      {"cause", cause ? nlohmann::json(cause) : nlohmann::json(nullptr)},
                      {"seconds", std::round((now - a_.start) * 100) / 100},
                      {"stage", a_.stage},
                      {"stages", a_.stages},
                      {"longest_stage", std::round(a_.longestStage * 100) / 100},
                      {"early_killzone", a_.earlyKillzone},
                      {"on_back_max", std::round(a_.onBackMax * 100) / 100},
                      {"on_back_over3", a_.onBackOver3},
                      {"thrown_out", a_.thrownOut},
                      {"cpu_killzone", a_.cpuKillzone},
                      {"cpu_early_killzone", a_.cpuEarlyKillzone},
                      {"diamonds_start", a_.diamondsStart},
                      {"diamonds_end", game::Wallet::Balance()},
                      {"body", a_.body},
                      {"weapon", a_.weapon},
                      {"wheels", a_.wheels},
                      {"arena", a_.arena}};
  // Flushed line by line, so finished attempts are in the file even if the run dies later. Without
  // a file the attempt still closes.
  if (out_) out_ << j.dump() << '\n' << std::flush;
  a_.open = false;
}

void AutoplayRecorder::BeginFrame() {
  GameplayManager* match = GameplayManager::instance.get();
  LevelManager* levels = LevelManager::instance.get();
  if (!match || !levels) return;
  GameObject* player = match->GeneratedRobot.get();
  const double now = Time::time();

  // A new player's robot is a new attempt (a start, a next level or a retry).
  if (player && player->id() != player_) {
    // The old attempt got no result, and Begin is about to overwrite a_, so its line has to be
    // written first.
    if (a_.open) Finish("unfinished", nullptr, now);
    Begin(player);
  }
  // After Finish the recorder rests here until a new robot appears, so a result that stays set is
  // not written again each frame.
  if (!a_.open) return;
  if (levels->myCurrentStage != a_.stage && match->isGameStarted())
    EnterStage(levels->myCurrentStage);
  // Runs after EnterStage, so robots are tested against their own stage's ground, and before the
  // result checks, so this frame's losses are in the line.
  Track(now);

  if (player && player->activeSelf()) {
    // The robot's up axis points below the horizontal once it has tipped by more than 90 degrees.
    if (player->transform()->up().y < 0) {
      if (a_.onBackSince < 0) a_.onBackSince = now;
    } else if (a_.onBackSince >= 0) {
      const double spell = now - a_.onBackSince;
      a_.onBackMax = std::max(a_.onBackMax, spell);
      if (spell > kLongOnBack) ++a_.onBackOver3;
      a_.onBackSince = -1;
    }
  }

  if (levels->isLevelFailed() && !failedSeen_) {
    failedSeen_ = true;
    const RobotController* c = ControllerOf(player);
    const bool killzone = c && c->FellIntoKillZone();
    // Set before Finish, which writes it. Without a controller to ask, it stays false and the
    // cause is "health".
    a_.earlyKillzone = killzone && now - a_.stageStart < kEarly;
    Finish("failed", killzone ? "killzone" : "health", now);
    return;
  }
  // The match's own word: a level whose last robot went in the same contact as the player's
  // robot is cleared, though the player's robot is gone too.
  if (match->isLevelCleared()) Finish("cleared", nullptr, now);
}

}  // namespace ra::app
