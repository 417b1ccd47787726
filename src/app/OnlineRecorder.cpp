/*
 * Writes a JSON line for each frame of an online match in which this game has a robot. BeginFrame
 * decides whether the frame counts, works out the round from the result flags, and has RobotLine
 * describe both robots and ArenaLine the arena. round_ and ended_ carry the round from frame to
 * frame, since a rematch shows only as a result that has gone away again.
 */
#include "app/OnlineRecorder.h"

#include <chrono>
#include <memory>
#include <nlohmann/json.hpp>

#include "game/match/GameplayManager.h"
#include "game/robot/RobotController.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Layers.h"
#include "platform/engine/Strings.h"
#include "platform/engine/Time.h"
#include "platform/network/NetworkClient.h"
#include "platform/network/NetworkView.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"

namespace ra::app {

namespace {

using game::GameplayManager;
using game::RobotController;

nlohmann::json RobotLine(GameObject* robot) {
  RobotController* c = robot ? robot->GetComponent<RobotController>() : nullptr;
  // Becomes a JSON null, so a missing robot keeps its key in the line.
  if (!c) return nullptr;
  const Vector3 p = robot->transform()->position();
  NetworkView* view = robot->GetComponent<NetworkView>();
  Rigidbody* body = c->myBody.get();
  GameObject* fl = c->myParts.wheelFL.get();
  WheelCollider* wheel = fl ? fl->GetComponent<WheelCollider>() : nullptr;
  // A missing view, body or wheel is written as 0, so a 0 here does not prove that the robot
  // stands still or steers straight.
  return {{"view", view ? view->viewID : 0},
          {"tag", robot->tag},
          {"x", p.x},
          {"y", p.y},
          {"z", p.z},
          {"speed", body ? body->velocity().magnitude() : 0.0f},
          {"health", c->Health()},
          {"steer", wheel ? wheel->steerAngle : 0.0f},
          {"destroyed", c->isDestroyed}};
}

// The playing arena's name and where its kill zones are, in the order of the hierarchy.
nlohmann::json ArenaLine(GameObject* arena) {
  nlohmann::json hazards = nlohmann::json::array();
  if (!arena) return {{"name", nullptr}, {"hazards", hazards}};
  const int destroyer = LayerMask::NameToLayer("destroyer");
  for (Transform* t : arena->GetComponentsInChildren<Transform>(true))
    if (t->gameObject()->layer == destroyer) {
      const Vector3 p = t->position();
      // Three plain numbers in braces make a JSON array; the library reads a braced list as an
      // object only when its items are pairs that start with a string.
      hazards.push_back({p.x, p.y, p.z});
    }
  return {{"name", arena->name}, {"hazards", hazards}};
}

}  // namespace

OnlineRecorder& OnlineRecorder::Install(Engine& engine, const std::filesystem::path& file) {
  if (OnlineRecorder* r = engine.GetSystem<OnlineRecorder>()) return *r;
  return *engine.AddSystem(std::make_unique<OnlineRecorder>(file));
}

OnlineRecorder::OnlineRecorder(const std::filesystem::path& file) : out_(file) {
  if (!out_)
    Debug::LogError(Str("online report: cannot write ", file.string(),
                        "; the run goes on without one. Pass a writable --online-report path."));
}

void OnlineRecorder::BeginFrame() {
  GameplayManager* match = GameplayManager::instance.get();
  // Skipped frames leave round_ and ended_ alone, so a rematch is still noticed if both robots are
  // gone for a while between rounds.
  if (!out_ || !match || (!match->GeneratedRobot && !match->OtherPlayerGeneratedRobot)) return;
  if (match->myGameType == GameplayManager::GameType::SINGLEPLAYER) return;
  const bool result = match->isMPGameWon() || match->isMPGameLost();
  // Needs ended_ as the previous recorded frame left it, so ended_ is updated only afterwards. The
  // first robots take round_ from 0 to 1; a win sets ended_; the first recorded frame with neither
  // flag set then starts round 2.
  const bool newRound = round_ == 0 || (ended_ && !result);  // the first robots, or a rematch
  if (newRound) ++round_;
  ended_ = result;
  NetworkClient* net = NetworkClient::Find();
  const double wall =
      std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
  nlohmann::json line = {{"t", wall},
                         {"time", Time::time()},
                         {"master", net && net->isMasterClient()},
                         {"started", match->isGameStarted()},
                         {"won", match->isMPGameWon()},
                         {"lost", match->isMPGameLost()},
                         {"round", round_},
                         {"own", RobotLine(match->GeneratedRobot.get())},
                         {"other", RobotLine(match->OtherPlayerGeneratedRobot.get())}};
  if (newRound) line["arena"] = ArenaLine(match->currentbase.get());
  out_ << line.dump() << '\n';
  out_.flush();
}

}  // namespace ra::app
