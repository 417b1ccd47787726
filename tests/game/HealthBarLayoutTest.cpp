// The health bars' layout: bars of bunched robots are stacked clear of each other on the
// screen, and a robot standing alone again gets its bar back where its builder put it.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/RobotFixture.h"
#include "game/match/HealthBarLayout.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/ui/RectTransform.h"

namespace ra::game {
namespace {

class HealthBarLayoutTest : public test::RobotFixture {
 protected:
  HealthBarLayoutTest() {
    Floor();
    // The game's bar: 140 x 56 units at 0.02 m a unit, over the robot.
    Write("prefabs/robot/TBar.json", R"({
      "name": "TBar", "transform": {"scale": [0.02, 0.02, 0.02]},
      "components": [{"type": "RectTransform", "sizeDelta": [140, 56]},
                     {"type": "LookAtConstraint", "sources": [{"weight": 1}], "faceAway": true}],
      "children": [
        {"name": "FillBar", "components": [{"type": "Image"}]},
        {"name": "HealthText", "components": [{"type": "Text"}]},
        {"name": "Damage", "components": [{"type": "Text"}]},
        {"name": "PullBackForce", "components": [{"type": "Text"}]}
      ]})");
    builder_->health = Prefab::Load("robot/TBar");
    // The game camera's pose over an arena: up and back, looking down at the fight.
    GameObject* cam = GameObject::Create("Main Camera");
    cam->tag = "MainCamera";
    camera_ = cam->AddComponent<Camera>();
    cam->transform()->SetPosition({0, 12.5f, -14.5f});
    cam->transform()->SetRotation(Quaternion::Euler(52, 0, 0));
    match_ = Make<GameplayManager>("GameplayManager");
    match_->results.EndGame();  // the robots stand where they are put
    Make<HealthBarLayout>("HealthBars");
  }

  // The bar's screen rect: centre and half-size in pixels.
  struct Rect2 {
    Vector2 centre, half;
  };
  Rect2 OnScreen(RobotController* c) const {
    Transform* bar = c->Healthpanel->transform();
    const Vector3 at = bar->position();
    const Vector3 centre = camera_->WorldToScreenPoint(at);
    const Vector3 x = camera_->WorldToScreenPoint(at + camera_->transform()->right() * 1.4f);
    const Vector3 y = camera_->WorldToScreenPoint(at + camera_->transform()->up() * 0.56f);
    return {{centre.x, centre.y}, {std::fabs(x.x - centre.x), std::fabs(y.y - centre.y)}};
  }
  static bool Overlap(const Rect2& a, const Rect2& b) {
    return std::fabs(a.centre.x - b.centre.x) < a.half.x + b.half.x &&
           std::fabs(a.centre.y - b.centre.y) < a.half.y + b.half.y;
  }

  Camera* camera_;
  GameplayManager* match_;
};

TEST_F(HealthBarLayoutTest, BunchedRobotsBarsStackClearOfEachOtherAndComeHomeWhenApart) {
  // Five robots side by side in two rows, as close as their bodies let them: a bunched fight.
  const Vector3 places[] = {
      {0, 0.6f, 0}, {2, 0.6f, 0}, {-2, 0.6f, 0}, {1, 0.6f, 2.6f}, {-1, 0.6f, 2.6f}};
  std::vector<RobotController*> robots;
  for (const Vector3& at : places) robots.push_back(BuildAs(RobotControllerType::CPU, "CPU", at));
  match_->waves.TakePlayerRobot(robots[0]->gameObject());
  std::vector<Ref<GameObject>> wave;
  for (size_t i = 1; i < robots.size(); ++i) wave.push_back(robots[i]->gameObject());
  match_->waves.TakeComputerRobots(std::move(wave));
  auto overlapping = [&] {
    int n = 0;
    for (size_t i = 0; i < robots.size(); ++i)
      for (size_t j = i + 1; j < robots.size(); ++j)
        n += Overlap(OnScreen(robots[i]), OnScreen(robots[j]));
    return n;
  };
  auto homeOffset = [](RobotController* c) {
    return (c->Healthpanel->transform()->position() - c->transform()->position()).y;
  };
  const float home = homeOffset(robots[0]);
  ASSERT_GT(overlapping(), 2) << "the places bunch the bars to begin with";

  Steps(100);  // 2 s: the bars glide into their places
  EXPECT_EQ(overlapping(), 0);
  for (RobotController* c : robots) EXPECT_LT(homeOffset(c), home + 5) << "no bar flies off";

  // Far apart, every bar comes back to its robot.
  for (size_t i = 0; i < robots.size(); ++i) {
    robots[i]->transform()->SetPosition({-16 + 8.0f * i, 0.6f, 0});
    robots[i]->myBody->SetVelocity(Vector3::zero());
  }
  Steps(100);
  EXPECT_EQ(overlapping(), 0);
  for (RobotController* c : robots) EXPECT_NEAR(homeOffset(c), home, 0.05f);
}

}  // namespace
}  // namespace ra::game
