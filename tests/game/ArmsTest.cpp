// Arms built from a stroke: one segment per point on each of two identical arms, each turned
// along the stroke, scaled and hung on its shoulder's pose marker; a new stroke replaces them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/MatchFixture.h"
#include "platform/engine/Engine.h"

namespace ra::game {
namespace {

// Counts objects of one name in a whole tree, which is how these tests tell how many arm segments
// exist at a given moment. The fixture builds two shoulders with a pose marker each, then a
// manager that refers to them. A test puts points into the input object, has the manager build the
// arms, and compares the parts it lists with the scene. Some tests draw several strokes on one
// manager, so they read its part lists and arm roots again after each stroke.
int CountNamed(const Transform* t, const std::string& name) {
  int n = t->gameObject()->name == name ? 1 : 0;
  for (const Transform* c : t->children()) n += CountNamed(c, name);
  return n;
}

class ArmsTest : public test::MatchFixture {
 protected:
  ArmsTest() {
    Write("prefabs/ArmPart.json", R"({"name": "ArmPart"})");
    left_ = Shoulder("LeftShoulder", {-2, 1, 0}, {1, 0.5f, 0}, {0, 90, 0});
    right_ = Shoulder("RightShoulder", {2, 1, 0}, {-1, 0.5f, 0}, {0, -90, 0});
    manager_ = Make<GameplayManager>("GameplayManager", [this](GameplayManager& m) {
      m.armPart = Prefab::Load("ArmPart");
      m.leftShoulder = left_;
      m.RightShoulder = right_;
    });
  }

  // The marker is the shoulder's first child. The tests rely on that when they fetch it with
  // GetChild(0) and when they subtract one from childCount().
  Transform* Shoulder(const char* name, Vector3 at, Vector3 poseAt, Vector3 poseTurn) {
    GameObject* s = GameObject::Create(name);
    s->transform()->SetPosition(at);
    GameObject* pose = GameObject::Create("pose", s->transform());
    pose->transform()->SetLocalPosition(poseAt);
    pose->transform()->SetLocalEulerAngles(poseTurn);
    return s->transform();
  }

  void Stroke(std::vector<Vector2> points) {
    input_->MovementPoints = std::move(points);
    manager_->CreateArms();
  }

  int Segments() const {
    int n = 0;
    for (GameObject* r : Engine::Current().roots()) n += CountNamed(r->transform(), "ArmPart");
    return n;
  }

  static float TurnAboutZ(const Ref<GameObject>& segment) {
    // The segment's turn relative to its arm root, which was unturned when it was built.
    Quaternion q = segment->transform()->localRotation();
    // Angle() gives 0 to 180 without a sign. For a turn a about z, z * w is sin(a) / 2, so -90
    // gives -0.5 and a negative result. The product is the same for q and -q, which are one
    // rotation.
    return Quaternion::Angle(q, Quaternion::identity()) *
           (q.z * q.w >= 0 ? 1.0f : -1.0f);  // signed for a pure z turn
  }

  Transform* left_;
  Transform* right_;
  // Initialised before the constructor's body runs, so the input object exists when the manager
  // wakes.
  InputManager* input_ = Make<InputManager>("DrawingBox");
  GameplayManager* manager_ = nullptr;
};

TEST_F(ArmsTest, SegmentsTurnAlongTheStroke) {
  struct Case {
    const char* what;
    std::vector<Vector2> stroke;
    float turn;  // degrees about z, every segment
  };
  // The atan2 arguments are the earlier point minus the later one: going up from y = 0 to 0.1
  // gives -0.1.
  const Case cases[] = {
      {"upwards: atan2(-0.1, 0) - 90 = -180", {{0, 0}, {0, 0.1f}}, 180},
      {"to the right: atan2(0, -dx) - 90 = 90", {{0, 0}, {0.125f, 0}, {0.25f, 0}}, 90},
      {"to the left: atan2(0, dx) - 90 = -90", {{0, 0}, {-0.1f, 0}}, -90},
      {"a tap: one unturned segment", {{0, 0}}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Stroke(c.stroke);
    ASSERT_EQ(manager_->leftArmParts.size(), c.stroke.size());
    ASSERT_EQ(manager_->rightArmParts.size(), c.stroke.size());
    for (std::size_t i = 0; i < c.stroke.size(); ++i) {
      EXPECT_NEAR(std::fabs(TurnAboutZ(manager_->leftArmParts[i])), std::fabs(c.turn), 1e-3f);
      // At half a turn w is about 0, so rounding decides the sign and only the size is compared.
      if (std::fabs(c.turn) < 179) {
        EXPECT_NEAR(TurnAboutZ(manager_->leftArmParts[i]), c.turn, 1e-3f);
      }
      EXPECT_NEAR(TurnAboutZ(manager_->rightArmParts[i]), TurnAboutZ(manager_->leftArmParts[i]),
                  1e-3f);
      EXPECT_EQ(manager_->leftArmParts[i]->transform()->localPosition(),
                (Vector3{c.stroke[i].x, c.stroke[i].y, 0}));
    }
  }
}

TEST_F(ArmsTest, AMiddleSegmentTakesItsDirectionFromBothNeighbours) {
  // From (1, 0) back to (0, 1): atan2(1, -1) = 135, minus 90.
  Stroke({{0, 1}, {0.5f, 0.5f}, {1, 0}});
  EXPECT_NEAR(TurnAboutZ(manager_->leftArmParts[1]), 45, 1e-3f);
}

TEST_F(ArmsTest, ArmsHangScaledOnEachShouldersPoseMarker) {
  Stroke({{0, 0}, {0, 0.1f}});
  for (auto [arm, shoulder] :
       {std::pair{manager_->leftArm, left_}, std::pair{manager_->RightArm, right_}}) {
    ASSERT_TRUE(arm);
    Transform* pose = shoulder->GetChild(0);
    // The arm is the marker's sibling, not its child, so their local poses can be compared
    // directly.
    EXPECT_EQ(arm->transform()->parent(), shoulder);
    EXPECT_EQ(arm->transform()->localPosition(), pose->localPosition());
    EXPECT_LT(Quaternion::Angle(arm->transform()->localRotation(), pose->localRotation()), 1e-3f);
    EXPECT_EQ(arm->transform()->localScale(), (Vector3{0.25f, 0.25f, 0.8f}));
    // The stroke's first point sits on the marker.
    Vector3 first = arm->transform()->GetChild(0)->position();
    // Point (0, 0) maps to the arm's origin whatever its scale and turn.
    EXPECT_NEAR((first - pose->position()).magnitude(), 0, 1e-5f);
  }
}

TEST_F(ArmsTest, ASecondStrokeLeavesOnePairOnceTheOldArmsAreGone) {
  Stroke({{0, 0}, {0, 0.1f}, {0, 0.2f}});
  Frames(1);
  ASSERT_EQ(Segments(), 6);
  Stroke({{0, 0}, {0.1f, 0}});
  // Both pairs exist for 0.01 s.
  EXPECT_EQ(Segments(), 6 + 4);
  Seconds(0.05f);
  EXPECT_EQ(Segments(), 4);
  int roots = 0;
  // Counted apart from the segments, because an old arm root left behind empty would not show in
  // Segments().
  for (Transform* s : {left_, right_}) roots += s->childCount() - 1;  // minus the pose marker
  EXPECT_EQ(roots, 1 + 1);
}

}  // namespace
}  // namespace ra::game
