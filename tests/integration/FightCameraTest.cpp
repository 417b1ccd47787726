// The fight camera over each of the game's arenas, as the main scene sets it up: fights in the
// floor's corners, along its edges and across it stay in the picture, above the band the camera
// keeps free for the joystick and the drawing box, and the camera keeps between the arena's ends.
// A game's and a stage's opening show the whole wave, and a wall or a pillar standing between
// the camera and the player's robot is seen through.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "GameRunFixture.h"
#include "game/match/MinimalCameraLerp.h"
#include "game/robot/RobotController.h"
#include "platform/engine/Layers.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Shader.h"

namespace ra::app {
namespace {

using FightCameraTest = GameRunFixture;

// Holds a robot at `at` (kinematic, so neither driving nor pushes move it). Robots held 6 m
// apart or more are out of each other's weapons' reach.
void Hold(const Ref<GameObject>& robot, Vector3 at) {
  if (auto* body = robot->GetComponent<Rigidbody>()) body->SetIsKinematic(true);
  robot->transform()->SetPosition(at);
}

// Whether the robot at `p` and the top of its health bar show in the picture, above the band
// kept free at its bottom.
bool InPicture(const Camera& lens, Vector3 p) {
  const float bottom = lens.GetComponent<game::MinimalCameraLerp>()->bottomMargin;
  for (Vector3 q : {p, p + Vector3{0, 2, 0}}) {
    const Vector3 v = lens.WorldToViewportPoint(q);
    if (v.z <= 1 || v.x < 0.02f || v.x > 0.98f || v.y < bottom - 0.02f || v.y > 0.98f) return false;
  }
  return true;
}

TEST_F(FightCameraTest, FightsAtEachArenasCornersAndEdgesStayInThePicture) {
  Start(1, 3, false);
  Frames(2);
  Camera* lens = Camera::main();
  ASSERT_TRUE(lens && lens->GetComponent<game::MinimalCameraLerp>());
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
      for (Vector3 p : {c.robot, c.opponent})
        EXPECT_TRUE(InPicture(*lens, p)) << "robot at " << p.x << ", " << p.z;
    }
  }
}

// The first stage and the next one open on their whole wave, held where it was built (level 40:
// five computer robots a stage, the farthest 26 m from the player's robot): within a second and
// a half all are in the picture; once the opening is over the camera eases in on the fight with
// the nearest.
TEST_F(FightCameraTest, AGamesAndAStagesOpeningShowTheWholeWave) {
  Start(40, 3, false);
  Frames(2);
  Camera* lens = Camera::main();
  ASSERT_TRUE(lens && lens->GetComponent<game::MinimalCameraLerp>());
  const float opening = lens->GetComponent<game::MinimalCameraLerp>()->openingSeconds;
  auto holdWave = [&] {
    Hold(match()->GeneratedRobot, match()->GeneratedRobot->transform()->position());
    for (const Ref<GameObject>& cpu : match()->GeneratedAI) Hold(cpu, cpu->transform()->position());
  };
  auto expectWaveShown = [&] {
    ASSERT_EQ(match()->GeneratedAI.size(), 5u);
    const Vector3 player = match()->GeneratedRobot->transform()->position();
    EXPECT_TRUE(InPicture(*lens, player));
    float farthest = 0;
    for (const Ref<GameObject>& cpu : match()->GeneratedAI) {
      const Vector3 at = cpu->transform()->position();
      EXPECT_TRUE(InPicture(*lens, at)) << "computer robot at " << at.x << ", " << at.z;
      farthest = std::max(farthest, (at - player).magnitude());
    }
    EXPECT_GT(farthest, 20) << "a wave that stands far off";
  };

  match()->LoadNextLevel();
  ASSERT_TRUE(match()->isGameStarted());
  holdWave();
  Seconds(1.5f);
  {
    SCOPED_TRACE("the game's first stage");
    expectWaveShown();
  }
  const Vector3 wide = lens->transform()->position();
  Seconds(opening + 1.5f);
  const Vector3 player = match()->GeneratedRobot->transform()->position();
  EXPECT_LT((lens->transform()->position() - player).magnitude() + 2, (wide - player).magnitude())
      << "the camera has eased in after the opening";

  for (const Ref<GameObject>& cpu : match()->GeneratedAI)
    cpu->GetComponent<game::RobotController>()->SetHealth(0);
  ASSERT_TRUE(RunUntil(3, [this] { return levels()->myCurrentStage == 2; }));
  holdWave();
  Seconds(1.5f);
  SCOPED_TRACE("the next stage");
  expectWaveShown();
}

// Arena3's pillar before the player's robot fades, with its cap, the other pillar staying as it
// is; with the robot in the open again both draw as before. The front wall, drawn lower than
// its collider, is not faded for a robot that its collider alone would hide, nor a side wall
// for a robot pressed against it.
TEST_F(FightCameraTest, APillarOrAWallBeforeThePlayersRobotIsSeenThrough) {
  Start(60, 7, false);
  Frames(2);
  Camera* lens = Camera::main();
  ASSERT_TRUE(lens);
  match()->basePrefab = {Prefab::Load("arenas/Arena3")};
  match()->LoadNextLevel();
  Frames(1);
  ASSERT_TRUE(match()->isGameStarted() && !match()->GeneratedAI.empty());
  const Ref<GameObject> cpu = match()->GeneratedAI[0];
  for (size_t i = 1; i < match()->GeneratedAI.size(); ++i)
    match()->GeneratedAI[i]->SetActive(false);
  Transform* arena = match()->currentbase->transform();
  const float x = arena->position().x, y = 0.6f;
  Transform* walls = arena->Find("Walls");
  ASSERT_TRUE(walls);
  auto drawn = [&](const char* path) -> const Material& {
    Transform* t = walls->Find(path);
    EXPECT_TRUE(t) << path;
    return t->gameObject()->GetComponent<MeshRenderer>()->drawMaterial();
  };
  const Material* own = &drawn("PillarWest");
  auto opaque = [&](const char* path) { return !drawn(path).shader->transparent(); };
  auto seeThrough = [&](const char* path) {
    const Material& m = drawn(path);
    return m.shader == Shader::Find("Transparent") && m.color().a < 0.5f;
  };
  // What the line from the robot to the camera meets first.
  auto firstInTheWay = [&] {
    const Vector3 from = match()->GeneratedRobot->transform()->position();
    const Vector3 to = lens->transform()->position() - from;
    RaycastHit hit;
    if (!Physics::Raycast(from, to.normalized(), hit, to.magnitude(),
                          LayerMask::GetMask({"Default"})))
      return std::string();
    return hit.transform->gameObject()->name;
  };

  Hold(cpu, {x + 11, y, -2.8f});
  Hold(match()->GeneratedRobot, {x + 5, y, -2.8f});  // just behind the east pillar
  Seconds(game::MinimalCameraLerp{}.openingSeconds + 1);
  ASSERT_EQ(firstInTheWay(), "PillarEast");
  EXPECT_TRUE(seeThrough("PillarEast"));
  EXPECT_TRUE(seeThrough("PillarEast/Cap"));
  EXPECT_TRUE(opaque("PillarWest"));
  EXPECT_TRUE(opaque("Front"));

  Hold(match()->GeneratedRobot, {x - 10, y, 1});  // in the open
  Seconds(1);
  EXPECT_EQ(&drawn("PillarEast"), own) << "its own material again";
  EXPECT_EQ(&drawn("PillarWest"), own);

  Hold(cpu, {x + 6, y, -10.5f});
  Hold(match()->GeneratedRobot, {x, y, -10.5f});  // along the front wall
  Seconds(1);
  ASSERT_EQ(firstInTheWay(), "Front") << "its collider reaches above the camera";
  EXPECT_TRUE(opaque("Front"));

  // Pressed against the east wall, the robot's side reaches into it; the wall is beside the
  // robot, not before it.
  Hold(cpu, {x + 13, y, 0});
  Hold(match()->GeneratedRobot, {x + 19.4f, y, 0});
  Seconds(1);
  EXPECT_TRUE(opaque("East"));
}

}  // namespace
}  // namespace ra::app
