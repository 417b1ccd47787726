#include "game/match/MinimalCameraLerp.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <utility>

#include "game/levels/LevelManager.h"
#include "game/match/GameplayManager.h"
#include "game/robot/RobotBuilder.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Mathf.h"
#include "platform/engine/Strings.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"

namespace ra::game {

void MinimalCameraLerp::OnEnable() {
  GameplayManager::OnStageCleared.Add(this, &MinimalCameraLerp::LerpToNextTarget);
  GameplayManager::OnGameStarted.Add(this, &MinimalCameraLerp::OpenOnTheWave);
  GameplayManager::OnStageStarted.Add(this, &MinimalCameraLerp::OpenOnTheWave);
}

void MinimalCameraLerp::OnDisable() {
  GameplayManager::OnStageCleared.Remove(this, &MinimalCameraLerp::LerpToNextTarget);
  GameplayManager::OnGameStarted.Remove(this, &MinimalCameraLerp::OpenOnTheWave);
  GameplayManager::OnStageStarted.Remove(this, &MinimalCameraLerp::OpenOnTheWave);
}

void MinimalCameraLerp::OpenOnTheWave() { openingLeft_ = openingSeconds; }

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

namespace {

// Metres above a robot's position that the framing keeps in the picture: its health bar (1 m
// up, about 1.1 m tall) with room for the lift that keeps bunched bars apart.
constexpr float kFramedHeight = RobotBuilder::kHealthBarHeight + 1;

// The depth (world z) the arena's floor spans: its first child's box. False without one.
bool FloorDepth(const GameObject* arena, float& front, float& back) {
  if (!arena || arena->transform()->childCount() == 0) return false;
  const Transform* floor = arena->transform()->GetChild(0);
  const auto* box = floor->gameObject()->GetComponent<BoxCollider>();
  if (!box) return false;
  const Vector3 half = box->size() * 0.5f;
  front = floor->TransformPoint(box->center() - half).z;
  back = floor->TransformPoint(box->center() + half).z;
  if (front > back) std::swap(front, back);
  return true;
}

}  // namespace

Vector3 MinimalCameraLerp::FramingPosition(Vector3 focus, Quaternion rotation,
                                           std::span<const Vector3> points) const {
  const Camera* lens = GetComponent<Camera>();
  if (!lens || lens->orthographic) return focus - rotation * Vector3::forward() * nearDistance;
  // In heights of the picture from -1 (bottom) to 1 (top): the band the robots are kept in is
  // [-lower, upper], `centre` its middle and `half` its half height.
  const float upper = 1 - 2 * screenMargin;
  const float lower = 1 - 2 * bottomMargin;
  const float centre = (upper - lower) * 0.5f;
  const float half = std::max((upper + lower) * 0.5f, 0.05f);
  const float tanY = std::tan(lens->fieldOfView * Mathf::Deg2Rad * 0.5f);
  const float tanX = tanY * lens->aspect() * std::max(upper, 0.05f);
  // The camera stands `distance` back along its view from the focus and lowered along its up so
  // that the focus shows at `centre`. A point q (camera axes, from the focus) then shows at
  // height (q.y + distance * tanY * centre) / ((q.z + distance) * tanY), which the band bounds;
  // solved for the distance it needs, as for the width.
  float distance = nearDistance;
  const Quaternion toView = Quaternion::Inverse(rotation);
  for (Vector3 p : points) {
    const Vector3 q = toView * (p - focus);
    distance = std::max({distance, std::abs(q.x) / tanX - q.z, (q.y / tanY - upper * q.z) / half,
                         (-q.y / tanY - lower * q.z) / half});
  }
  distance = std::min(distance, std::max(farDistance, nearDistance));
  return focus -
         rotation * (Vector3::forward() * distance + Vector3::up() * (distance * tanY * centre));
}

void MinimalCameraLerp::Update() {
  GameplayManager* match = GameplayManager::instance.get();
  if (!match || !match->isGameStarted() || !match->leftWall || !match->rightWall ||
      !match->GeneratedRobot) {
    framing_ = false;
    return;
  }
  float L = match->leftWall->transform()->position().x;
  float R = match->rightWall->transform()->position().x;
  if (L > R) std::swap(L, R);
  // Pulled in from both ends, but never past the middle.
  const float middle = (L + R) * 0.5f;
  L = std::min(L + insideMargin, middle);
  R = std::max(R - insideMargin, middle);
  const Vector3 own = match->GeneratedRobot->transform()->position();
  // The framed robots: the player's and, in the opening, every opponent standing, else the
  // nearest. Single player fights the computer robots, an online round the opponent's copy.
  const bool opening = openingLeft_ > 0;
  openingLeft_ = std::max(0.0f, openingLeft_ - Time::deltaTime());
  framed_.assign(1, own);
  float nearest = std::numeric_limits<float>::max();
  auto frame = [&](const Ref<GameObject>& opponent) {
    if (!opponent || !opponent->activeInHierarchy()) return;
    const Vector3 at = opponent->transform()->position();
    const float d = (at - own).sqrMagnitude();
    if (opening) {
      framed_.push_back(at);
    } else if (d < nearest) {
      nearest = d;
      framed_.resize(1);
      framed_.push_back(at);
    }
  };
  for (const Ref<GameObject>& cpu : match->GeneratedAI) frame(cpu);
  frame(match->OtherPlayerGeneratedRobot);

  // The camera looks at the middle of the framed robots' extent, between the pulled-in ends.
  Vector3 lo = own, hi = own;
  for (Vector3 p : framed_) {
    lo = Vector3::Min(lo, p);
    hi = Vector3::Max(hi, p);
  }
  Vector3 focus = (lo + hi) * 0.5f;
  focus.x = Mathf::Clamp(focus.x, L, R);
  float front = 0, back = 0;
  if (FloorDepth(match->currentbase.get(), front, back))
    focus.z = Mathf::Clamp(focus.z, front, back);
  // Each robot and the top of its health bar.
  const std::size_t robots = framed_.size();
  for (std::size_t i = 0; i < robots; ++i)
    framed_.push_back(framed_[i] + Vector3::up() * kFramedHeight);
  const Vector3 framed = FramingPosition(focus, transform()->rotation(), framed_);

  if (!framing_) framedAt_ = transform()->position();
  framing_ = true;
  // Exponential damping: the same glide at any frame rate, and no overshoot to jitter about.
  const float follow = smoothTime > 0 ? 1 - std::exp(-Time::deltaTime() / smoothTime) : 1;
  framedAt_ = framedAt_ + (framed - framedAt_) * follow;
  transform()->SetPosition(framedAt_);
}

}  // namespace ra::game
