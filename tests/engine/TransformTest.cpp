/*
 * Checks rotation maths on plain values first, then positions, parenting and name searches on real
 * object trees, which need the engine fixture. The expected numbers rest on one convention: +z is
 * forward, +x is right, +y is up, and a yaw of 90 turns forward into right. World results are
 * compared within a tolerance because they pass through floating-point rotations, while search
 * results are compared as exact pointers.
 */
#include <gtest/gtest.h>

#include "platform/engine/GameObject.h"
#include "support/EngineFixture.h"

namespace ra {
namespace {

using test::EngineFixture;

// The tolerance is absolute and per component; callers comparing angles in degrees pass a looser
// 1e-2.
void ExpectNear(Vector3 a, Vector3 b, float tol = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

TEST(QuaternionTest, YawNinetyFacesPlusXAndEulerOrderIsZThenXThenY) {
  ExpectNear(Quaternion::Euler(0, 90, 0) * Vector3::forward(), Vector3::right());
  // Pitch 90 about +x tips forward down (left-handed): +z goes to -y.
  ExpectNear(Quaternion::Euler(90, 0, 0) * Vector3::forward(), Vector3::down());
  // z first, then x, then y: the up vector rolled by z stays in the xy plane before yaw.
  Quaternion q = Quaternion::Euler(30, 40, 50);
  // A product applies its rightmost factor first, so the roll about z stands last.
  Quaternion manual = Quaternion::AngleAxis(40, Vector3::up()) *
                      Quaternion::AngleAxis(30, Vector3::right()) *
                      Quaternion::AngleAxis(50, Vector3::forward());
  // Comparing a rotated vector avoids a false mismatch between q and -q, which are the same
  // rotation. Three different non-zero components let a wrong axis order show.
  ExpectNear(q * Vector3(1, 2, 3), manual * Vector3(1, 2, 3));
}

TEST(QuaternionTest, EulerAnglesRoundTripIntoZeroTo360) {
  struct Case {
    Vector3 in, out;
  };
  // Negative angles come back with 360 added (-30 gives 330) and 450 loses a full turn to give 90.
  // No case pitches to 90 or -90, where yaw and roll can no longer be told apart.
  const Case cases[] = {
      {{0, 0, 0}, {0, 0, 0}},     {{10, 20, 30}, {10, 20, 30}}, {{0, -90, 0}, {0, 270, 0}},
      {{-30, 0, 0}, {330, 0, 0}}, {{0, 0, -45}, {0, 0, 315}},   {{0, 450, 0}, {0, 90, 0}},
  };
  for (const auto& c : cases) {
    Vector3 e = Quaternion::Euler(c.in).eulerAngles();
    // ExpectNear reports its own lines, so the trace names the failing input.
    SCOPED_TRACE(testing::Message() << c.in);
    ExpectNear(e, c.out, 1e-2f);
  }
}

class TransformTest : public EngineFixture {};

TEST_F(TransformTest, ChildWorldPoseFollowsParentRotationAndScale) {
  auto* parent = GameObject::Create("parent");
  parent->transform()->SetPosition({10, 0, 0});
  parent->transform()->SetRotation(Quaternion::Euler(0, 90, 0));
  parent->transform()->SetLocalScale({2, 2, 2});
  auto* child = GameObject::Create("child", parent->transform());
  // Scale, then rotation, then translation: (0,0,1) doubles to (0,0,2), yaws to (2,0,0) and moves
  // to (12,0,0).
  child->transform()->SetLocalPosition({0, 0, 1});
  ExpectNear(child->transform()->position(), {12, 0, 0});
  ExpectNear(parent->transform()->TransformPoint({0, 0, 1}), {12, 0, 0});
  ExpectNear(parent->transform()->InverseTransformPoint({12, 0, 0}), {0, 0, 1});
  ExpectNear(child->transform()->forward(), Vector3::right());
  // The way back: less the parent's position this is (0,4,0), the yaw leaves y alone, and halving
  // gives (0,2,0).
  child->transform()->SetPosition({10, 4, 0});
  ExpectNear(child->transform()->localPosition(), {0, 2, 0});
}

TEST_F(TransformTest, SetParentKeepsWorldPoseOnlyWhenAsked) {
  auto* a = GameObject::Create("a");
  a->transform()->SetPosition({5, 0, 0});
  a->transform()->SetRotation(Quaternion::Euler(0, 90, 0));
  auto* b = GameObject::Create("b");
  b->transform()->SetPosition({1, 2, 3});

  b->transform()->SetParent(a->transform(), true);
  ExpectNear(b->transform()->position(), {1, 2, 3});
  EXPECT_EQ(a->transform()->childCount(), 1);

  auto* c = GameObject::Create("c");
  c->transform()->SetPosition({1, 0, 0});
  // With false the local pose stays and the world pose changes: a's yaw turns (1,0,0) into
  // (0,0,-1), and adding (5,0,0) gives (5,0,-1).
  c->transform()->SetParent(a->transform(), false);
  ExpectNear(c->transform()->localPosition(), {1, 0, 0});
  ExpectNear(c->transform()->position(), {5, 0, -1});

  // Leaving out the flag keeps the world position too. The child still counted under a is c.
  b->transform()->SetParent(nullptr);
  ExpectNear(b->transform()->position(), {1, 2, 3});
  EXPECT_EQ(a->transform()->childCount(), 1);
}

// Breadth-first, root included: a shallow "x" wins over a deeper one met first depth-first;
// active-only searches pass over an inactive object and all below it.
TEST_F(TransformTest, FindDeepChildTakesTheShallowestMatchAndCanSkipInactiveBranches) {
  auto* root = GameObject::Create("root");
  auto* branch = GameObject::Create("branch", root->transform());
  auto* deepX = GameObject::Create("x", branch->transform());
  // Made after branch, so a depth-first walk would reach deepX before this one.
  auto* shallowX = GameObject::Create("x", root->transform());
  auto* hidden = GameObject::Create("hidden", root->transform());
  auto* below = GameObject::Create("below", hidden->transform());
  // below is not switched off itself; it drops out of active-only searches through its parent.
  hidden->SetActive(false);
  struct Case {
    const char* name;
    bool activeOnly;
    GameObject* found;
  };
  const Case cases[] = {
      {"root", false, root},    {"x", false, shallowX},   {"x", true, shallowX},
      {"below", false, below},  {"below", true, nullptr}, {"hidden", true, nullptr},
      {"none", false, nullptr},
  };
  for (const Case& k : cases)
    EXPECT_EQ(FindDeepChild(root->transform(), k.name, k.activeOnly), k.found)
        << k.name << (k.activeOnly ? " (active only)" : "");
  EXPECT_EQ(FindDeepChild(nullptr, "x"), nullptr);

  // GameObject::Find searches each root the same way, active objects only.
  EXPECT_EQ(GameObject::Find("x"), shallowX);
  // With the shallow match inactive, active-only searches go on down to deepX.
  shallowX->SetActive(false);
  EXPECT_EQ(FindDeepChild(root->transform(), "x", true), deepX);
  EXPECT_EQ(GameObject::Find("x"), deepX);
  EXPECT_EQ(GameObject::Find("below"), nullptr);
  EXPECT_EQ(GameObject::Find("root/branch/x"), deepX);
}

TEST_F(TransformTest, FindGetChildRotateAroundAndLookAt) {
  auto* root = GameObject::Create("root");
  auto* arm = GameObject::Create("arm", root->transform());
  auto* hand = GameObject::Create("hand", arm->transform());
  EXPECT_EQ(root->transform()->Find("arm/hand"), hand->transform());
  EXPECT_EQ(root->transform()->Find("hand"), nullptr);  // direct children only
  EXPECT_EQ(root->transform()->GetChild(0), arm->transform());

  auto* orbit = GameObject::Create("orbit");
  orbit->transform()->SetPosition({1, 0, 0});
  // A yaw of 90 about the origin carries +x to -z, and the object turns by the same 90 degrees.
  orbit->transform()->RotateAround(Vector3::zero(), Vector3::up(), 90);
  ExpectNear(orbit->transform()->position(), {0, 0, -1});
  ExpectNear(orbit->transform()->eulerAngles(), {0, 90, 0}, 1e-2f);

  // From (0,0,-1) the target lies straight along +z, so this undoes the yaw left by the orbit.
  orbit->transform()->LookAt(Vector3{0, 0, 5});
  ExpectNear(orbit->transform()->forward(), Vector3::forward());
}

}  // namespace
}  // namespace ra
