// Physics.Raycast: what a ray hits and reports, which layers and colliders it passes over,
// and that it sees the scene as scripts left it this frame (or, asked to, as the frame's
// first such ray did).

#include <gtest/gtest.h>

#include "PhysicsFixture.h"
#include "platform/physics/Physics.h"
#include "platform/physics/SphereCollider.h"

namespace ra::test {
namespace {

// Along +x from the origin: a trigger at x = 2, a wall on layer 8 at x = 4, a ball on a body
// at x = 6 (layer 9), a wall at x = 8 (layer 2, "Ignore Raycast"), and a last wall at x = 10.
class RaycastTest : public PhysicsTest {
 protected:
  RaycastTest() {
    StaticBox("Zone", {2, 0, 0}, {1, 4, 4})->GetComponent<BoxCollider>()->SetIsTrigger(true);
    StaticBox("Near", {4, 0, 0}, {1, 4, 4}, 8);
    GameObject* robot = GameObject::Create("Robot");
    robot->layer = 9;
    robot->transform()->SetPosition({6, 0, 0});
    GameObject* ball = GameObject::Create("Ball", robot->transform());
    ball->layer = 9;
    ball->AddComponent<SphereCollider>();
    auto* rb = robot->AddComponent<Rigidbody>();
    rb->SetUseGravity(false);
    StaticBox("Hidden", {8, 0, 0}, {1, 4, 4}, 2);
    StaticBox("Far", {10, 0, 0}, {1, 4, 4});
  }
  // The name of the object hit along +x from the origin, or "" for nothing.
  std::string Hit(int mask, float maxDistance = Mathf::Infinity) {
    RaycastHit hit;
    if (!Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit, maxDistance, mask)) return "";
    return hit.collider->gameObject()->name;
  }
};

TEST_F(RaycastTest, NearestColliderOnTheMaskedLayersWins) {
  const int all = ~0;
  struct Case {
    const char* what;
    int mask;
    float maxDistance;
    const char* hit;
  };
  const Case cases[] = {
      {"the nearest wall; the trigger before it is passed over", all, Mathf::Infinity, "Near"},
      {"its layer masked out: the body behind it", all & ~(1 << 8), Mathf::Infinity, "Ball"},
      {"the default mask skips \"Ignore Raycast\"", Physics::kDefaultRaycastLayers & ~(3 << 8),
       Mathf::Infinity, "Far"},
      {"an explicit mask may include it", 1 << 2, Mathf::Infinity, "Hidden"},
      {"nothing on the mask", 1 << 20, Mathf::Infinity, ""},
      {"too short to reach the wall", all, 3.4f, ""},
      {"just long enough", all, 3.6f, "Near"},
  };
  for (const Case& c : cases) EXPECT_EQ(Hit(c.mask, c.maxDistance), c.hit) << c.what;
}

TEST_F(RaycastTest, HitReportsPointNormalDistanceAndTheBody) {
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {2, 0, 0}, hit, 100, ~(1 << 8)));
  EXPECT_TRUE(Vector3::Approximately(hit.point, {5.5f, 0, 0}, 1e-3f)) << hit.point;
  EXPECT_TRUE(Vector3::Approximately(hit.normal, {-1, 0, 0}, 1e-3f)) << hit.normal;
  EXPECT_NEAR(hit.distance, 5.5f, 1e-3f);
  EXPECT_EQ(hit.collider->gameObject()->name, "Ball");
  ASSERT_NE(hit.rigidbody, nullptr);
  EXPECT_EQ(hit.rigidbody->gameObject()->name, "Robot");
  EXPECT_EQ(hit.transform, hit.collider->transform());
  // A box face is hit exactly, whatever way the ray comes in.
  ASSERT_TRUE(Physics::Raycast({0, 3, 1}, {4, -3, 0}, hit, 100, 1 << 8));
  EXPECT_NEAR(hit.point.x, 3.5f, 1e-5f);
  EXPECT_TRUE(Vector3::Approximately(hit.normal, {-1, 0, 0}, 1e-5f)) << hit.normal;
}

TEST_F(RaycastTest, RaysSeeWhatScriptsChangedThisFrame) {
  Steps(1);
  GameObject* nearWall = GameObject::Find("Near");
  nearWall->GetComponent<BoxCollider>()->SetEnabled(false);
  EXPECT_EQ(Hit(~0), "Ball") << "a disabled collider is gone at once";
  nearWall->GetComponent<BoxCollider>()->SetEnabled(true);
  EXPECT_EQ(Hit(~0), "Near") << "and back before the next step";
  nearWall->transform()->SetPosition({4, 10, 0});
  EXPECT_EQ(Hit(~0), "Ball") << "a moved collider is looked for where it is now";
  GameObject::Find("Robot")->transform()->SetPosition({6, 10, 0});
  EXPECT_EQ(Hit(Physics::kDefaultRaycastLayers), "Far") << "and so is a moved body";
}

TEST_F(RaycastTest, OncePerFrameRaysSeeTheWorldAsTheFramesFirstOneSyncedIt) {
  auto hit = [](QuerySync sync) {
    RaycastHit h;
    return Physics::Raycast({0, 0, 0}, {1, 0, 0}, h, 100, ~0, sync) ? h.collider->gameObject()->name
                                                                    : std::string();
  };
  Transform* nearWall = GameObject::Find("Near")->transform();
  Steps(1);
  nearWall->SetPosition({4, 10, 0});
  EXPECT_EQ(hit(QuerySync::OncePerFrame), "Ball") << "the frame's first one syncs";
  nearWall->SetPosition({4, 0, 0});
  EXPECT_EQ(hit(QuerySync::OncePerFrame), "Ball") << "its later ones see what the first saw";
  EXPECT_EQ(hit(QuerySync::Now), "Near") << "a query that syncs sees the move";
  Steps(1);
  nearWall->SetPosition({4, 10, 0});
  EXPECT_EQ(hit(QuerySync::OncePerFrame), "Ball") << "the next frame's first one syncs again";
}

TEST_F(RaycastTest, ZeroDirectionOrLengthHitsNothing) {
  RaycastHit hit;
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 0}, hit));
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit, 0));
}

}  // namespace
}  // namespace ra::test
