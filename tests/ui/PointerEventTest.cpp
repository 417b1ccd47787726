#include <gtest/gtest.h>

#include <functional>

#include "UiFixture.h"

namespace ra {
namespace {

using Names = std::vector<std::string>;

class PointerEventTest : public test::UiFixture {
 protected:
  //   panel (100,100)-(500,500) with inner (150,150)-(250,250) and, in inner, a bare label
  //   (160,160)-(180,180) with no handler of its own; side (600,100)-(700,200)
  PointerEventTest() {
    canvas = MakeCanvas("Canvas");
    panel = MakeElement("panel", canvas, {100, 100, 400, 400});
    inner = MakeElement("inner", panel, {50, 50, 100, 100});
    MakeElement("label", inner, {10, 10, 20, 20});
    side = MakeElement("side", canvas, {600, 100, 100, 100});
    for (GameObject* g : {panel, inner, side}) g->AddComponent<test::PointerRecorder>()->log = &log;
  }
  struct Step {
    std::function<void(InputScript&)> act;
    Names events;
  };
  void Run(const std::vector<Step>& steps) {
    for (std::size_t i = 0; i < steps.size(); ++i) {
      log.clear();
      steps[i].act(input());
      Frames(1);
      EXPECT_EQ(log, steps[i].events) << "step " << i;
    }
  }
  static std::function<void(InputScript&)> Move(Vector2 p) {
    return [p](InputScript& s) { s.PointerMove(p); };
  }
  static std::function<void(InputScript&)> Down(Vector2 p) {
    return [p](InputScript& s) { s.PointerDown(p); };
  }
  static std::function<void(InputScript&)> Up() {
    return [](InputScript& s) { s.PointerUp(); };
  }

  GameObject* canvas;
  GameObject* panel;
  GameObject* inner;
  GameObject* side;
  Names log;
};

TEST_F(PointerEventTest, EnterAndExitFollowTheTopmostElementInnermostFirst) {
  Run({
      {Move({200, 200}), {"inner:enter", "panel:enter"}},
      {Move({210, 200}), {}},
      {Move({170, 170}), {}},  // the bare label is inside inner: nothing changes
      {Move({400, 400}), {"inner:exit"}},
      {Move({650, 150}), {"panel:exit", "side:enter"}},
      {Move({1000, 600}), {"side:exit"}},
      {Move({200, 200}), {"inner:enter", "panel:enter"}},
      {Move({650, 150}), {"inner:exit", "panel:exit", "side:enter"}},
  });
}

TEST_F(PointerEventTest, HiddenElementLosesHoverAndIsEnteredAgainWhenShown) {
  Run({{Move({650, 150}), {"side:enter"}}});
  side->SetActive(false);
  Run({{Move({650, 151}), {}}});
  side->SetActive(true);
  Run({{Move({650, 152}), {"side:enter"}}});
}

TEST_F(PointerEventTest, ClickNeedsPressAndReleaseOverTheSameElement) {
  Run({
      {Move({200, 200}), {"inner:enter", "panel:enter"}},
      {Down({200, 200}), {"inner:down"}},
      {Up(), {"inner:up", "inner:click"}},
      // Pressed on inner, released on its parent: inner lets go, nobody is clicked.
      {Down({200, 200}), {"inner:down"}},
      {Move({400, 400}), {"inner:exit"}},
      {Up(), {"inner:up"}},
      // Out and back in while held still clicks.
      {Down({200, 200}), {"inner:enter", "inner:down"}},
      {Move({400, 400}), {"inner:exit"}},
      {Move({200, 200}), {"inner:enter"}},
      {Up(), {"inner:up", "inner:click"}},
      // Pressed on nothing and released over inner: no up, no click.
      {Down({800, 600}), {"inner:exit", "panel:exit"}},
      {Move({200, 200}), {"inner:enter", "panel:enter"}},
      {Up(), {}},
  });
}

TEST_F(PointerEventTest, PressAndReleaseInOneFrameClick) {
  Run({{[](InputScript& s) {
          s.Tap({650, 150});
        },
        {"side:enter", "side:down", "side:up", "side:click"}}});
}

TEST_F(PointerEventTest, PressOnAnElementWithoutHandlersGoesToTheNearestAncestorThatHasOne) {
  Run({
      {Down({170, 170}), {"inner:enter", "panel:enter", "inner:down"}},
      {Up(), {"inner:up", "inner:click"}},
  });
}

TEST_F(PointerEventTest, DragPastTheThresholdGoesToTheDraggableAncestorAndCancelsTheClick) {
  // A list that scrolls by dragging, with a row that is clicked.
  GameObject* list = MakeElement("list", canvas, {800, 100, 300, 500});
  list->AddComponent<test::DragRecorder>()->log = &log;
  GameObject* row = MakeElement("row", list, {0, 0, 300, 100});
  row->AddComponent<test::PointerRecorder>()->log = &log;
  Run({
      {Down({900, 150}), {"row:enter", "row:down"}},
      {Move({900, 155}), {}},  // under the 10 pixel threshold
      {Move({900, 170}), {"list:begindrag", "row:up", "list:drag"}},
      {Move({900, 190}), {"list:drag"}},
      {Move({900, 190}), {}},  // no movement, no drag event
      {Up(), {"list:enddrag"}},
  });
  // Below the threshold the row is clicked as usual.
  Run({
      {Down({900, 150}), {"row:down"}},
      {Move({905, 150}), {}},
      {Up(), {"row:up", "row:click"}},
  });
}

// Destroys its own object when clicked, and hides another one.
class SelfDestruct : public Behaviour, public IPointerClickHandler {
 public:
  Ref<GameObject> alsoHide;
  void OnPointerClick(PointerEventData&) override {
    if (alsoHide) alsoHide->SetActive(false);
    Destroy(gameObject());
  }
};

TEST_F(PointerEventTest, HandlersMayDestroyAndHideWhatTheEventSystemHolds) {
  GameObject* popup = MakeElement("popup", canvas, {150, 150, 100, 100});
  popup->AddComponent<SelfDestruct>()->alsoHide = panel;
  input().Tap({200, 200});
  Frames(1);
  input().Tap({200, 200}).NextFrame().PointerMove({650, 150});
  Frames(3);
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_EQ(log, (Names{"side:enter"}));
}

}  // namespace
}  // namespace ra
