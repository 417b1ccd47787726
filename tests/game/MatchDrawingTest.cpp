// The drawing box's gap filling: every gap of a stroke ends in 2^m equal parts no longer than
// 0.14, points keep their order and the first stays at the origin.

#include <gtest/gtest.h>

#include <vector>

#include "game/MatchFixture.h"
#include "game/match/InputManager.h"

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

}  // namespace
}  // namespace ra::game
