#include "game/match/MatchArms.h"

#include <cmath>
#include <cstddef>
#include <vector>

#include "game/match/GameplayManager.h"
#include "game/match/InputManager.h"
#include "game/match/MatchWaves.h"
#include "game/robot/RobotController.h"
#include "game/robot/WeaponCollisionDetector.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Strings.h"

namespace ra::game {

void MatchArms::DestroyAll() {
  for (auto* parts : {&leftParts_, &rightParts_}) {
    for (const Ref<GameObject>& part : *parts) Destroy(part, kDestroyDelay);
    parts->clear();
  }
  Destroy(left_, kDestroyDelay);
  Destroy(right_, kDestroyDelay);
}

void MatchArms::Arm(RobotController* robot) {
  for (const auto* parts : {&leftParts_, &rightParts_})
    for (const Ref<GameObject>& part : *parts)
      if (GameObject* g = part.get())
        if (auto* detector = g->GetComponent<WeaponCollisionDetector>())
          detector->myController = robot;
}

void MatchArms::Create() {
  DestroyAll();
  left_ = GameObject::Create("leftArm");
  right_ = GameObject::Create("RightArm");
  InputManager* input = InputManager::instance.get();
  static const std::vector<Vector2> kNoStroke;
  const std::vector<Vector2>& p = input ? input->MovementPoints : kNoStroke;
  const std::size_t n = p.size();

  // Segment i is turned about z so that its local y points back along the stroke, from the
  // following point towards the preceding one. A one-point stroke (a tap) has no direction:
  // its single segment stays unturned.
  auto turnOf = [&p, n](std::size_t i) -> float {
    if (n < 2) return 0.0f;
    const Vector2 d = i == 0 ? p[0] - p[1] : (i + 1 < n ? p[i - 1] - p[i + 1] : p[i - 1] - p[i]);
    return std::atan2(d.y, d.x) * 57.29578f - 90.0f;
  };
  auto build = [&](GameObject* arm, std::vector<Ref<GameObject>>& parts) {
    for (std::size_t i = 0; i < n; ++i) {
      GameObject* segment =
          Instantiate(match_.armPart, Vector3{p[i].x, p[i].y, 0}, Quaternion::identity());
      if (!segment) return;  // no template (already logged)
      segment->transform()->SetRotation(Quaternion::Euler(0, 0, turnOf(i)));
      segment->transform()->SetParent(arm->transform(), true);
      parts.push_back(segment);
    }
  };
  build(left_.get(), leftParts_);
  build(right_.get(), rightParts_);

  // The segments sit around the roots' origin, so scaling the roots shrinks the drawing about
  // the stroke's first point, which then lands on each shoulder's pose marker.
  const Vector3 scale{match_.ArmsXYScale, match_.ArmsXYScale, match_.ArmsZScale};
  left_->transform()->SetLocalScale(scale);
  right_->transform()->SetLocalScale(scale);
  auto hang = [](GameObject* arm, Transform* shoulder, const char* which) {
    if (!shoulder || shoulder->childCount() == 0) {
      Debug::LogError(Str("GameplayManager.CreateArms: the ", which,
                          " shoulder is not set or has no pose marker child; the arm stays at "
                          "the world origin. Set it in the scene with a first child."));
      return;
    }
    Transform* pose = shoulder->GetChild(0);
    arm->transform()->SetParent(shoulder, true);
    arm->transform()->SetLocalRotation(pose->localRotation());
    arm->transform()->SetLocalPosition(pose->localPosition());
  };
  hang(right_.get(), match_.RightShoulder.get(), "right");
  hang(left_.get(), match_.leftShoulder.get(), "left");
  Arm(MatchWaves::ControllerOf(match_.waves.player()));
}

void MatchArms::Forget() {
  left_ = right_ = nullptr;
  leftParts_.clear();
  rightParts_.clear();
}

}  // namespace ra::game
