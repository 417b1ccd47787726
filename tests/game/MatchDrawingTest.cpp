// The drawing box: a stroke recorded from the pointer relative to its first point, clamped to
// the box, handed to the arms on release; and the gap filling, after which every gap of a
// stroke is in 2^m equal parts no longer than 0.14, in order, the first point at the origin.

#include <gtest/gtest.h>

#include <vector>

#include "game/MatchFixture.h"
#include "game/match/CheckForTapInside.h"
#include "game/match/InputManager.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace ra::game {
namespace {

class MatchDrawingTest : public test::MatchFixture {
 protected:
  InputManager* input_ = Make<InputManager>("DrawingBox");

  std::vector<Vector2> Filled(std::vector<Vector2> stroke) {
    input_->MovementPoints = std::move(stroke);
    input_->AddNumbersToEmptyPlaces();
    return input_->MovementPoints;
  }
};

struct GapCase {
  const char* what;
  std::vector<Vector2> stroke;
  std::vector<Vector2> filled;
};

TEST_F(MatchDrawingTest, GapsAreHalvedUntilNoneIsLongerThanTheLimit) {
  const GapCase cases[] = {
      {"a tap", {{0, 0}}, {{0, 0}}},
      {"1.0 in one step: eight parts of 0.125",
       {{0, 0}, {1, 0}},
       {{0, 0},
        {0.125f, 0},
        {0.25f, 0},
        {0.375f, 0},
        {0.5f, 0},
        {0.625f, 0},
        {0.75f, 0},
        {0.875f, 0},
        {1, 0}}},
      {"0.25: one midpoint", {{0, 0}, {0, 0.25f}}, {{0, 0}, {0, 0.125f}, {0, 0.25f}}},
      {"0.3: three midpoints",
       {{0, 0}, {0.3f, 0}},
       {{0, 0}, {0.075f, 0}, {0.15f, 0}, {0.225f, 0}, {0.3f, 0}}},
      {"a short gap is left alone", {{0, 0}, {0.1f, 0}}, {{0, 0}, {0.1f, 0}}},
      {"two gaps in one pass keep their order",
       {{0, 0}, {0.2f, 0}, {0.2f, 0.1f}, {0.2f, 0.35f}},
       {{0, 0}, {0.1f, 0}, {0.2f, 0}, {0.2f, 0.1f}, {0.2f, 0.225f}, {0.2f, 0.35f}}},
  };
  for (const GapCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<Vector2> got = Filled(c.stroke);
    ASSERT_EQ(got.size(), c.filled.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_NEAR(got[i].x, c.filled[i].x, 1e-5f) << "point " << i;
      EXPECT_NEAR(got[i].y, c.filled[i].y, 1e-5f) << "point " << i;
    }
  }
}

TEST_F(MatchDrawingTest, AShortGapIsLoggedOnEveryPassThatSeesIt) {
  // Pass 1 splits the 0.25 gap and logs the 0.125 one; pass 2 logs all three gaps.
  Filled({{0, 0}, {0.125f, 0}, {0.375f, 0}});
  EXPECT_EQ(log_.Count("Distance between 0.125"), 4);
}

// Without a UI camera the box's world space is the screen's pixels, so a pixel is far more
// than the 0.2 the recording waits for.
class DrawingBoxTest : public test::MatchFixture {
 protected:
  DrawingBoxTest() {
    Write("prefabs/Seg.json", R"({"name": "Seg"})");
    match_ = Make<GameplayManager>("GameplayManager",
                                   [](GameplayManager& m) { m.armPart = Prefab::Load("Seg"); });
    match_->waves.TakePlayerRobot(GameObject::Create("Generated Robot"));
    GameObject* tl = GameObject::Create("TopLeft");
    tl->transform()->SetPosition({100, 300, 0});
    GameObject* br = GameObject::Create("BottomRight");
    br->transform()->SetPosition({300, 100, 0});
    area_ = Make<CheckForTapInside>("DrawingBox");
    box_ = Make<InputManager>("InputManager", [&](InputManager& m) {
      m.DrawingArea = area_;
      m.topLeft = tl->transform();
      m.bottomRight = br->transform();
    });
    area_->MouseInside = true;
  }

  std::size_t Segments() const { return GameplayManager::instance->leftArmParts.size(); }

  GameplayManager* match_ = nullptr;
  CheckForTapInside* area_ = nullptr;
  InputManager* box_ = nullptr;
};

TEST_F(DrawingBoxTest, AStrokeIsRecordedRelativeToItsStartAndBecomesArmsOnRelease) {
  input().PointerDown({150, 200}).NextFrame().PointerMove({151, 200}).NextFrame().PointerUp();
  Frames(2);
  EXPECT_TRUE(box_->inputStarted);
  EXPECT_EQ(box_->initialPos, (Vector2{150, 200}));
  ASSERT_EQ(box_->MovementPoints.size(), 2u);
  EXPECT_EQ(box_->MovementPoints[1], (Vector2{1, 0}));
  EXPECT_EQ(Segments(), 0u);
  Frames(1);
  EXPECT_FALSE(box_->inputStarted);
  EXPECT_FALSE(box_->isInputting);
  // 1.0 in one step: eight parts of 0.125; one segment per point on each arm.
  ASSERT_EQ(box_->MovementPoints.size(), 9u);
  EXPECT_FLOAT_EQ(box_->MovementPoints[4].x, 0.5f);
  EXPECT_EQ(Segments(), 9u);
}

TEST_F(DrawingBoxTest, ADragPastTheBoxRunsAlongItsEdge) {
  input().PointerDown({290, 110}).NextFrame().PointerMove({400, 50}).NextFrame().PointerUp();
  Frames(3);
  // From (290, 110) to the corner (300, 100): (10, -10), then filled.
  EXPECT_EQ(box_->MovementPoints.back(), (Vector2{10, -10}));
  for (const Vector2& p : box_->MovementPoints) {
    EXPECT_LE(p.x, 10.0f);
    EXPECT_GE(p.y, -10.0f);
  }
}

TEST_F(DrawingBoxTest, ATapGivesAOnePointStrokeAndStillBuildsTheArms) {
  input().Tap({200, 200});
  Frames(1);
  ASSERT_EQ(box_->MovementPoints.size(), 1u);
  EXPECT_EQ(box_->MovementPoints[0], (Vector2{0, 0}));
  EXPECT_EQ(Segments(), 1u);
}

TEST_F(DrawingBoxTest, PressesOutsideTheBoxOrWhileDisabledStartNothing) {
  box_->MovementPoints = {{0, 0}, {0, 0.1f}};
  area_->MouseInside = false;
  input().PointerDown({150, 200}).NextFrame().PointerMove({160, 200}).NextFrame().PointerUp();
  Frames(3);
  area_->MouseInside = true;
  box_->isEnabled = false;
  input().PointerDown({150, 200}).NextFrame().PointerMove({160, 200}).NextFrame().PointerUp();
  Frames(3);
  EXPECT_FALSE(box_->inputStarted);
  EXPECT_EQ(box_->MovementPoints.size(), 2u);  // the last stroke is kept
  EXPECT_EQ(Segments(), 0u);
}

TEST_F(DrawingBoxTest, OverTheMenusTheBoxIsHiddenAndTakesNoStroke) {
  Image* image = box_->gameObject()->AddComponent<Image>();
  GameObject* hint = GameObject::Create("Hint");
  hint->transform()->SetParent(box_->transform());
  Text* label = hint->AddComponent<Text>();
  Destroy(match_->GeneratedRobot);  // back at the menus: no robot
  Frames(1);
  input().Tap({200, 200});
  Frames(2);
  EXPECT_FALSE(image->enabled());
  EXPECT_FALSE(label->enabled());
  EXPECT_EQ(Segments(), 0u);

  match_->waves.TakePlayerRobot(GameObject::Create("Generated Robot"));  // a game started
  Frames(1);
  EXPECT_TRUE(image->enabled());
  EXPECT_TRUE(label->enabled());
  input().Tap({200, 200});
  Frames(1);
  EXPECT_EQ(Segments(), 1u);
}

}  // namespace
}  // namespace ra::game
