#include <gtest/gtest.h>

#include "UiFixture.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Scrollbar.h"

namespace ra {
namespace {

using Names = std::vector<std::string>;

// A scroll view on the screen at (100,100)-(400,500), clipping its content: a column of ten
// rows 100 high, row0 at the top, each a button counting its clicks.
class ScrollTest : public test::UiFixture {
 protected:
  ScrollTest() {
    canvas = MakeCanvas("Canvas");
    view = MakeElement("Scroll View", canvas, {100, 100, 300, 400});
    view->AddComponent<RectMask2D>();
    scroll = view->AddComponent<ScrollRect>();
    scroll->horizontal = false;
    GameObject* c = MakeElement("Content", view, {}, false);
    content = c->GetComponent<RectTransform>();
    content->anchorMin = {0, 1};
    content->anchorMax = {1, 1};
    content->pivot = {0.5f, 1};
    content->sizeDelta = {0, 1000};
    scroll->content = content;
    for (int i = 0; i < 10; ++i) {
      GameObject* row = MakeElement("row" + std::to_string(i), c, {0, 900.0f - 100 * i, 300, 100});
      row->AddComponent<Button>()->onClick.AddListener([this, i] { clicked.push_back(i); });
    }
    Frames(1);
  }
  float Position() const { return scroll->verticalNormalizedPosition(); }
  std::string RowAt(Vector2 screen) {
    const Names hits = HitNames(screen);
    return hits.empty() ? "" : hits.front();
  }

  GameObject* canvas;
  GameObject* view;
  ScrollRect* scroll;
  RectTransform* content;
  std::vector<int> clicked;
};

TEST_F(ScrollTest, VerticalNormalizedPositionMovesTheContentAndIsClamped) {
  EXPECT_FLOAT_EQ(Position(), 1);
  struct Case {
    float set, read;
    std::string rowAt450;  // the row under the top part of the view
  };
  const Case cases[] = {
      {0, 0, "row6"}, {0.5f, 0.5f, "row3"}, {1, 1, "row0"}, {2, 1, "row0"}, {-1, 0, "row6"},
  };
  for (const Case& c : cases) {
    scroll->SetVerticalNormalizedPosition(c.set);
    EXPECT_NEAR(Position(), c.read, 1e-4f) << c.set;
    Frames(1);  // the layout keeps the move
    EXPECT_NEAR(Position(), c.read, 1e-4f) << c.set;
    EXPECT_EQ(RowAt({250, 450}), c.rowAt450) << c.set;
  }
}

TEST_F(ScrollTest, RowsOutsideTheViewportAreClippedForThePointer) {
  // At the top, row4 lies at y 0..100, below the view.
  EXPECT_EQ(RowAt({250, 150}), "row3");
  EXPECT_EQ(RowAt({250, 50}), "");
  input().Tap({250, 50});
  Frames(1);
  EXPECT_TRUE(clicked.empty());
}

TEST_F(ScrollTest, DraggingScrollsWithinTheEdgesAndCancelsTheRowsClick) {
  input().PointerDown({250, 250});  // on row2
  Frames(1);
  input().PointerMove({250, 265});  // past the threshold: the drag starts here
  Frames(1);
  EXPECT_TRUE(scroll->dragging());
  struct Step {
    float y, position;
  };
  const Step steps[] = {
      {465, 1 - 200.0f / 600}, {1265, 0}, {465, 1 - 200.0f / 600}, {0, 1}, {265, 1}};
  for (const Step& s : steps) {
    input().PointerMove({250, s.y});
    Frames(1);
    EXPECT_NEAR(Position(), s.position, 1e-4f) << s.y;
  }
  input().PointerUp();
  Frames(1);
  EXPECT_FALSE(scroll->dragging());
  EXPECT_NEAR(content->anchoredPosition.x, 0, 1e-4f) << "a vertical view does not move sideways";
  EXPECT_TRUE(clicked.empty());
  input().Tap({250, 250});
  Frames(1);
  EXPECT_EQ(clicked, (std::vector<int>{2}));
}

TEST_F(ScrollTest, AFlickGlidesOnSlowingDownAndStopsAtTheEdge) {
  // Drags of 30 px a frame upwards, then let go: moving, or after holding still a while.
  const auto flick = [this](int stillFrames) {
    scroll->SetVerticalNormalizedPosition(1);
    input().PointerDown({250, 150});
    for (int i = 1; i <= 6; ++i) input().NextFrame().PointerMove({250, 150.0f + 30 * i});
    input().NextFrame(stillFrames + 1).PointerUp();
    Frames(8 + stillFrames);
    const float atRelease = Position();
    Frames(10);
    return std::pair{atRelease, Position()};
  };
  const auto [released, glided] = flick(0);
  EXPECT_LT(glided, released - 0.05f) << "the list goes on moving after the finger is lifted";
  EXPECT_GT(scroll->velocity().y, 0);
  const float slower = scroll->velocity().y;
  Frames(30);
  EXPECT_LT(scroll->velocity().y, slower);
  Frames(300);
  EXPECT_EQ(scroll->velocity(), Vector2{});
  EXPECT_GE(Position(), 0);

  const auto [heldAt, afterHold] = flick(30);
  EXPECT_NEAR(afterHold, heldAt, 0.01f) << "held still before letting go: no glide";

  flick(0);
  input().PointerDown({250, 300});  // a press catches the gliding list
  Frames(1);
  EXPECT_EQ(scroll->velocity(), Vector2{});
  const float caught = Position();
  input().PointerUp();
  Frames(10);
  EXPECT_FLOAT_EQ(Position(), caught);

  scroll->decelerationRate = 0.9f;  // barely slowing: it runs into the bottom edge and stops
  flick(0);
  Frames(300);
  EXPECT_FLOAT_EQ(Position(), 0);
  EXPECT_EQ(scroll->velocity(), Vector2{});
}

TEST_F(ScrollTest, WheelScrollsTheViewUnderThePointer) {
  input().PointerMove({250, 300}).Scroll(-1);
  Frames(1);
  EXPECT_NEAR(Position(), 1 - 20.0f / 600, 1e-4f);
  input().Scroll(5);
  Frames(1);
  EXPECT_FLOAT_EQ(Position(), 1);
  input().PointerMove({700, 300}).Scroll(-1);  // not over the view
  Frames(1);
  EXPECT_FLOAT_EQ(Position(), 1);
}

TEST_F(ScrollTest, ContentThatFitsStaysAtItsPivotSideAndDoesNotMove) {
  content->sizeDelta = {0, 200};
  Frames(1);
  scroll->SetVerticalNormalizedPosition(0.5f);
  input().PointerDown({250, 450}).NextFrame().PointerMove({250, 300}).NextFrame().PointerUp();
  Frames(3);
  Vector3 corners[4];
  content->GetWorldCorners(corners);
  EXPECT_NEAR(corners[1].y, 500, 1e-3f) << "its top stays at the view's top";
  EXPECT_EQ(Position(), 0.0f);
}

TEST_F(ScrollTest, SettingThePositionUsesTheContentsSizeOfThisFrame) {
  content->sizeDelta = {0, 2000};  // rows were added this frame
  scroll->SetVerticalNormalizedPosition(0);
  Frames(1);
  Vector3 corners[4];
  content->GetWorldCorners(corners);
  EXPECT_NEAR(corners[0].y, 100, 1e-3f) << "the bottom of the grown content at the view's bottom";
}

class ScrollbarTest : public ScrollTest {
 protected:
  // A vertical bar right of the view, (400,100)-(420,500); its handle is placed by anchors.
  ScrollbarTest() {
    GameObject* b = MakeElement("Scrollbar Vertical", canvas, {400, 100, 20, 400});
    bar = b->AddComponent<Scrollbar>();
    bar->direction = ScrollbarDirection::BottomToTop;
    GameObject* h = MakeElement("Handle", b, {});
    handle = h->GetComponent<RectTransform>();
    handle->pivot = {0.5f, 0.5f};
    bar->handleRect = handle;
    scroll->verticalScrollbar = bar;
    Frames(1);
  }
  // The handle's extent on the screen, bottom and top.
  std::pair<float, float> HandleSpan() const {
    Vector3 corners[4];
    handle->GetWorldCorners(corners);
    return {corners[0].y, corners[1].y};
  }
  Scrollbar* bar;
  RectTransform* handle;
};

TEST_F(ScrollbarTest, BarShowsThePositionAndTheVisibleShare) {
  EXPECT_FLOAT_EQ(bar->value, 1);
  EXPECT_FLOAT_EQ(bar->size, 0.4f);
  EXPECT_NEAR(HandleSpan().first, 340, 1e-3f);
  EXPECT_NEAR(HandleSpan().second, 500, 1e-3f);
  scroll->SetVerticalNormalizedPosition(0);
  Frames(1);
  EXPECT_FLOAT_EQ(bar->value, 0);
  EXPECT_NEAR(HandleSpan().first, 100, 1e-3f);
}

// Keeps a scrollbar's handle at its smallest, after every frame's updates.
class PinHandle : public Behaviour {
 public:
  Ref<Scrollbar> bar;
  void LateUpdate() override { bar->size = 0; }
};

TEST_F(ScrollbarTest, GameCodeMayPinTheHandleSizeAfterTheFramesUpdates) {
  canvas->AddComponent<PinHandle>()->bar = bar;
  Frames(2);
  EXPECT_EQ(bar->size, 0.0f);
  const auto [bottom, top] = HandleSpan();
  EXPECT_NEAR(bottom, 500, 1e-3f);
  EXPECT_NEAR(top, 500, 1e-3f);
}

TEST_F(ScrollbarTest, DraggingTheBarScrollsTheView) {
  // Grab the handle at its centre (y 420) and pull it down; the track leaves it 240 to travel.
  input().PointerDown({410, 420});
  Frames(1);
  input().PointerMove({410, 220});
  Frames(1);
  const float expected = (220.0f - 180.0f) / 240.0f;
  EXPECT_NEAR(bar->value, expected, 1e-4f);
  EXPECT_NEAR(Position(), expected, 1e-4f);
  input().PointerUp().NextFrame().Tap({410, 105});  // the track's bottom: the handle jumps there
  Frames(2);
  EXPECT_NEAR(Position(), 0, 1e-4f);
  bar->interactable = false;
  input().Tap({410, 490});
  Frames(1);
  EXPECT_NEAR(Position(), 0, 1e-4f);
}

}  // namespace
}  // namespace ra
