// The fight camera over each of the game's arenas, as the main scene sets it up: fights in the
// floor's corners, along its edges and across it stay in the picture, above the band the camera
// keeps free for the joystick and the drawing box, and the camera keeps between the arena's ends.

#include <gtest/gtest.h>

#include <vector>

#include "GameRunFixture.h"
#include "game/match/MinimalCameraLerp.h"
#include "platform/engine/Layers.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"

namespace ra::app {
namespace {

using FightCameraTest = GameRunFixture;

// Holds a robot at `at` (kinematic, so neither driving nor pushes move it). Robots held 6 m
// apart or more are out of each other's weapons' reach.
void Hold(const Ref<GameObject>& robot, Vector3 at) {
  if (auto* body = robot->GetComponent<Rigidbody>()) body->SetIsKinematic(true);
  robot->transform()->SetPosition(at);
}

TEST_F(FightCameraTest, FightsAtEachArenasCornersAndEdgesStayInThePicture) {
  Start(1, 3, false);
  Frames(2);
  Camera* lens = Camera::main();
  ASSERT_TRUE(lens && lens->GetComponent<game::MinimalCameraLerp>());
  const float bottom = lens->GetComponent<game::MinimalCameraLerp>()->bottomMargin;
  const std::vector<Prefab> arenas = match()->basePrefab;
  for (const Prefab& arena : arenas) {
    SCOPED_TRACE(arena.name());
    match()->basePrefab = {arena};
    match()->LoadNextLevel();  // this arena, and a game on it
    Frames(1);
    ASSERT_TRUE(match()->isGameStarted() && match()->GeneratedRobot);
    ASSERT_FALSE(match()->GeneratedAI.empty());
    const Ref<GameObject> cpu = match()->GeneratedAI[0];
    for (size_t i = 1; i < match()->GeneratedAI.size(); ++i)
      match()->GeneratedAI[i]->SetActive(false);
    // Lava pads lie in some corners: the held robots must not be destroyed there.
    const int destroyer = LayerMask::NameToLayer("destroyer");
    for (Collider* c : match()->currentbase->GetComponentsInChildren<Collider>())
      if (c->gameObject()->layer == destroyer) c->SetEnabled(false);

    // The floor's top corners, a robot's length in from its edges.
    Transform* floor = match()->currentbase->transform()->GetChild(0);
    const auto* box = floor->gameObject()->GetComponent<BoxCollider>();
    ASSERT_TRUE(box);
    const Vector3 lo = floor->TransformPoint(box->center() - box->size() * 0.5f);
    const Vector3 hi = floor->TransformPoint(box->center() + box->size() * 0.5f);
    const float y = hi.y + 0.6f, x0 = lo.x + 2, x1 = hi.x - 2, z0 = lo.z + 2, z1 = hi.z - 2;
    const float left = match()->leftWall->transform()->position().x;
    const float right = match()->rightWall->transform()->position().x;
    struct Case {
      const char* where;
      Vector3 robot, opponent;
    };
    const Case cases[] = {
        {"front left corner", {x0, y, z0}, {x0 + 6, y, z0}},
        {"back right corner", {x1, y, z1}, {x1 - 6, y, z1}},
        {"front edge", {0.5f * (x0 + x1), y, z0}, {0.5f * (x0 + x1) + 6, y, z0}},
        {"back edge", {0.5f * (x0 + x1), y, z1}, {0.5f * (x0 + x1) - 6, y, z1}},
        {"corner to corner", {x0, y, z0}, {x1, y, z1}},
        {"back left to front right", {x0, y, z1}, {x1, y, z0}},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.where);
      Hold(match()->GeneratedRobot, c.robot);
      Hold(cpu, c.opponent);
      Frames(120);
      ASSERT_TRUE(cpu->activeInHierarchy()) << "out of each other's reach, neither is hurt";
      const Vector3 at = lens->transform()->position();
      EXPECT_GE(at.x, left);
      EXPECT_LE(at.x, right);
      for (Vector3 p : {c.robot, c.opponent}) {
        for (Vector3 q : {p, p + Vector3{0, 2, 0}}) {
          const Vector3 v = lens->WorldToViewportPoint(q);
          EXPECT_GT(v.z, 1);
          EXPECT_GE(v.x, 0.02f) << "robot at " << p.x << ", " << p.z;
          EXPECT_LE(v.x, 0.98f) << "robot at " << p.x << ", " << p.z;
          EXPECT_GE(v.y, bottom - 0.02f) << "robot at " << p.x << ", " << p.z;
          EXPECT_LE(v.y, 0.98f) << "robot at " << p.x << ", " << p.z;
        }
      }
    }
  }
}

}  // namespace
}  // namespace ra::app
