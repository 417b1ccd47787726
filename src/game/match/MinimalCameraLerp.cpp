#include "game/match/MinimalCameraLerp.h"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <utility>

#include "game/levels/LevelManager.h"
#include "game/match/GameplayManager.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Mathf.h"
#include "platform/engine/Strings.h"
#include "platform/engine/Transform.h"

namespace ra::game {

void MinimalCameraLerp::OnEnable() {
  GameplayManager::OnStageCleared.Add(this, &MinimalCameraLerp::LerpToNextTarget);
}

void MinimalCameraLerp::OnDisable() {
  GameplayManager::OnStageCleared.Remove(this, &MinimalCameraLerp::LerpToNextTarget);
}

void MinimalCameraLerp::LerpToNextTarget() {
  Debug::Log("Lerp to next target");
  GameplayManager* match = GameplayManager::instance.get();
  LevelManager* levels = LevelManager::instance.get();
  if (!match || !levels) return;
  // myCurrentStage counts from 1 and still names the stage just cleared: this is the next one.
  const int next = levels->myCurrentStage;
  Transform* cameraPos = nullptr;
  if (next >= 0 && static_cast<std::size_t>(next) < match->Basis.size() && match->Basis[next])
    cameraPos = match->Basis[next]->transform()->Find("CameraPos");
  if (!cameraPos) {
    // Without a place to go the next stage still has to start, or the level stalls.
    Debug::LogError(Str("MinimalCameraLerp: the arena of stage ", next + 1,
                        " has no child \"CameraPos\"; the camera stays where it is"));
  }
  t = 0;
  start = transform()->position();
  target = cameraPos ? cameraPos->position() : start;
  moving = true;
}

void MinimalCameraLerp::FixedUpdate() {
  if (!moving) return;
  if (t > 1) {
    moving = false;
    if (GameplayManager::instance) GameplayManager::instance->StartNextStage();
    return;
  }
  t += kStepProgress;
  transform()->SetPosition(start + (target - start) * Mathf::Clamp01(t));
}

void MinimalCameraLerp::Update() {
  GameplayManager* match = GameplayManager::instance.get();
  if (!match || !match->isGameStarted || !match->leftWall || !match->rightWall ||
      !match->GeneratedRobot)
    return;
  float L = match->leftWall->transform()->position().x;
  float R = match->rightWall->transform()->position().x;
  if (L > R) std::swap(L, R);
  // Pulled in from both ends, but never past the middle.
  const float middle = (L + R) * 0.5f;
  L = std::min(L + insideMargin, middle);
  R = std::max(R - insideMargin, middle);
  const Vector3 own = match->GeneratedRobot->transform()->position();
  float x = own.x;
  float nearest = std::numeric_limits<float>::max();
  auto frame = [&](const Ref<GameObject>& opponent) {
    if (!opponent || !opponent->activeInHierarchy()) return;
    const Vector3 at = opponent->transform()->position();
    const float d = (at - own).sqrMagnitude();
    if (d < nearest) {
      nearest = d;
      x = (own.x + at.x) * 0.5f;
    }
  };
  // Single player fights the computer robots, an online round the opponent's copy.
  for (const Ref<GameObject>& cpu : match->GeneratedAI) frame(cpu);
  frame(match->OtherPlayerGeneratedRobot);
  Vector3 p = transform()->position();
  p.x = Mathf::Clamp(x, L, R);
  transform()->SetPosition(p);
}

}  // namespace ra::game
