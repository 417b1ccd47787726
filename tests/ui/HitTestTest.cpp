#include <gtest/gtest.h>
#include <imgui.h>

#include "UiFixture.h"
#include "platform/render/Camera.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/RectMask2D.h"

namespace ra {
namespace {

using Names = std::vector<std::string>;

class HitTestTest : public test::UiFixture {
 protected:
  // A panel with two overlapping images; the first has a child reaching into the second.
  //   back  (100,100)-(400,400)     child (300,300)-(500,500) under back
  //   front (350,350)-(650,650)
  HitTestTest() {
    canvas = MakeCanvas("Canvas");
    back = MakeElement("back", canvas, {100, 100, 300, 300});
    child = MakeElement("child", back, {200, 200, 200, 200});
    front = MakeElement("front", canvas, {350, 350, 300, 300});
  }
  GameObject* canvas;
  GameObject* back;
  GameObject* child;
  GameObject* front;
};

TEST_F(HitTestTest, LaterSiblingsAndTheirChildrenAreHitFirst) {
  struct Case {
    Vector2 at;
    Names hits;
  };
  const Case cases[] = {
      {{150, 150}, {"back"}},
      {{320, 320}, {"child", "back"}},
      {{380, 380}, {"front", "child", "back"}},
      {{450, 450}, {"front", "child"}},
      {{600, 600}, {"front"}},
      {{50, 50}, {}},
      {{100, 100}, {"back"}},  // edges belong to the rect
  };
  for (const Case& c : cases) EXPECT_EQ(HitNames(c.at), c.hits) << c.at.x << "," << c.at.y;
}

TEST_F(HitTestTest, WhatDoesNotTakeThePointerIsPassedOver) {
  front->GetComponent<Image>()->raycastTarget = false;
  EXPECT_EQ(HitNames({380, 380}), (Names{"child", "back"}));
  child->SetActive(false);
  EXPECT_EQ(HitNames({380, 380}), (Names{"back"}));
  back->GetComponent<Image>()->SetEnabled(false);
  EXPECT_EQ(HitNames({380, 380}), (Names{}));
  // An element without a graphic is never hit itself, only its children are.
  MakeElement("holder", canvas, {0, 0, 1280, 720}, false);
  EXPECT_EQ(HitNames({10, 10}), (Names{}));
}

TEST_F(HitTestTest, DrawOrderFollowsTheHierarchy) {
  back->GetComponent<Image>()->color = Color{1, 0, 0, 1};
  child->GetComponent<Image>()->color = Color{0, 1, 0, 1};
  front->GetComponent<Image>()->color = Color{0, 0, 1, 1};
  Frames(1);
  const ImDrawList* list = UiSystem::Current()->drawList(0);
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->VtxBuffer.Size, 12);  // three quads
  EXPECT_EQ(list->VtxBuffer[0].col, IM_COL32(255, 0, 0, 255));
  EXPECT_EQ(list->VtxBuffer[4].col, IM_COL32(0, 255, 0, 255));
  EXPECT_EQ(list->VtxBuffer[8].col, IM_COL32(0, 0, 255, 255));
  // The quads sit where the layout put them, in canvas units from the canvas centre.
  EXPECT_FLOAT_EQ(list->VtxBuffer[0].pos.x, 100 - 640);
  EXPECT_FLOAT_EQ(list->VtxBuffer[0].pos.y, 100 - 360);
}

TEST_F(HitTestTest, HigherSortingOrderCanvasIsOnTopWhateverTheHierarchy) {
  GameObject* popup = MakeCanvas("Popup");
  MakeElement("dialog", popup, {0, 0, 1280, 720});
  EXPECT_EQ(HitNames({150, 150}), (Names{"dialog", "back"}));
  popup->GetComponent<Canvas>()->sortingOrder = -1;
  EXPECT_EQ(HitNames({150, 150}), (Names{"back", "dialog"}));
}

TEST_F(HitTestTest, PointerOverAnyElementIsKnownFromTheStartOfTheFrame) {
  struct Case {
    Vector2 at;
    bool over;
  };
  const Case cases[] = {{{150, 150}, true}, {{700, 100}, false}, {{600, 600}, true}};
  for (const Case& c : cases) {
    input().PointerMove(c.at);
    Frames(1);
    EXPECT_EQ(EventSystem::IsPointerOverGameObject(), c.over) << c.at.x;
  }
}

// Turns the pointer down over the left half of its element.
class RightHalfOnly : public Behaviour, public IRaycastFilter {
 public:
  bool IsRaycastLocationValid(Vector2 screenPoint, Camera* eventCamera) override {
    camera = eventCamera;
    ++calls;
    return screenPoint.x >= 250;
  }
  Camera* camera = reinterpret_cast<Camera*>(1);
  int calls = 0;
};

TEST_F(HitTestTest, RaycastFiltersOnTheElementOrAnAncestorTurnPointsDown) {
  auto* filter = back->AddComponent<RightHalfOnly>();
  EXPECT_EQ(HitNames({150, 150}), (Names{}));
  EXPECT_EQ(HitNames({300, 150}), (Names{"back"}));
  EXPECT_EQ(filter->camera, nullptr) << "an overlay has no event camera";
  // The ancestor's filter applies to the child as well.
  EXPECT_EQ(HitNames({320, 320}), (Names{"child", "back"}));
  back->GetComponent<RectTransform>()->anchoredPosition = {40, 100};  // back: x 40..340
  EXPECT_EQ(HitNames({245, 320}), (Names{})) << "child at x 240..440: turned down by back's filter";
  filter->SetEnabled(false);
  EXPECT_EQ(HitNames({245, 320}), (Names{"child", "back"}));
}

TEST_F(HitTestTest, RectMask2DClipsDescendantsForHitsAndDrawing) {
  back->AddComponent<RectMask2D>();
  // The child pokes out of back at (400..500, 400..500): that part is clipped away.
  EXPECT_EQ(HitNames({450, 450}), (Names{"front"}));
  EXPECT_EQ(HitNames({320, 320}), (Names{"child", "back"}));
  Frames(1);
  const ImDrawList* list = UiSystem::Current()->drawList(0);
  ASSERT_GE(list->CmdBuffer.Size, 1);
  bool clippedChild = false;
  for (const ImDrawCmd& cmd : list->CmdBuffer)
    if (cmd.ClipRect.x == 100 - 640 && cmd.ClipRect.z == 400 - 640) clippedChild = true;
  EXPECT_TRUE(clippedChild) << "the child is drawn with back's rect as its clip rect";
}

TEST_F(HitTestTest, ScaleWithScreenSizeKeepsTheLayoutAcrossScreens) {
  auto* scaler = canvas->AddComponent<CanvasScaler>();
  scaler->uiScaleMode = ScaleMode::ScaleWithScreenSize;
  scaler->referenceResolution = {1280, 720};
  scaler->matchWidthOrHeight = 0.5f;
  // A button in the top-right corner, 100x50 units, 10 units in from both edges.
  GameObject* corner = MakeElement("corner", canvas, {0, 0, 100, 50});
  auto* rt = corner->GetComponent<RectTransform>();
  rt->anchorMin = rt->anchorMax = rt->pivot = {1, 1};
  rt->anchoredPosition = {-10, -10};

  struct Case {
    ScreenMatchMode mode;
    int w, h;
    float scale;
  };
  using enum ScreenMatchMode;
  const Case cases[] = {
      {MatchWidthOrHeight, 1280, 720, 1},
      {MatchWidthOrHeight, 2560, 1440, 2},
      {MatchWidthOrHeight, 640, 360, 0.5f},
      {MatchWidthOrHeight, 2560, 720, 1.41421f},
      // Expand: the whole reference on the screen, the canvas longer on the spare side.
      {Expand, 800, 600, 0.625f},
      {Expand, 2560, 720, 1},
      {Expand, 1920, 1080, 1.5f},
  };
  for (const Case& c : cases) {
    scaler->screenMatchMode = c.mode;
    Screen::SetSize(c.w, c.h);
    Canvas::ForceUpdateCanvases();
    EXPECT_NEAR(canvas->GetComponent<Canvas>()->scaleFactor(), c.scale, 1e-4f) << c.w;
    const Vector2 inside{c.w - 20 * c.scale, c.h - 20 * c.scale};
    const Vector2 outside{c.w - 120 * c.scale, c.h - 20 * c.scale};
    EXPECT_EQ(HitNames(inside), (Names{"corner"})) << c.w << "x" << c.h;
    EXPECT_EQ(HitNames(outside), (Names{})) << c.w << "x" << c.h;
  }
  scaler->uiScaleMode = ScaleMode::ConstantPixelSize;
  scaler->scaleFactor = 2;
  Screen::SetSize(1280, 720);
  Canvas::ForceUpdateCanvases();
  EXPECT_EQ(canvas->GetComponent<Canvas>()->scaleFactor(), 2.0f);
  EXPECT_EQ(HitNames({1280 - 40, 720 - 40}), (Names{"corner"}));
}

// A camera at (0, 0, -10) looking along +z with a 60 degree vertical field of view.
Camera* MakeCamera() {
  GameObject* g = GameObject::Create("Main Camera");
  g->tag = "MainCamera";
  g->transform()->SetPosition({0, 0, -10});
  Camera* cam = g->AddComponent<Camera>();
  cam->fieldOfView = 60;
  return cam;
}

TEST_F(HitTestTest, WorldSpaceCanvasIsHitThroughTheCamera) {
  canvas->SetActive(false);
  Camera* cam = MakeCamera();
  // A health bar 2x0.5 world units, facing the camera, at the origin.
  GameObject* bar = MakeCanvas("HealthBar", RenderMode::WorldSpace);
  auto* rt = bar->GetComponent<RectTransform>();
  rt->sizeDelta = {200, 50};
  bar->transform()->SetLocalScale({0.01f, 0.01f, 0.01f});
  GameObject* fill = MakeElement("FillBar", bar, {0, 0, 100, 50});  // the left half

  const Vector3 leftQuarter = cam->WorldToScreenPoint({-0.5f, 0, 0});
  const Vector3 rightQuarter = cam->WorldToScreenPoint({0.5f, 0, 0});
  EXPECT_EQ(HitNames({leftQuarter.x, leftQuarter.y}), (Names{"FillBar"}));
  EXPECT_EQ(HitNames({rightQuarter.x, rightQuarter.y}), (Names{}));
  EXPECT_EQ(HitNames({640, 700}), (Names{}));

  // Placed by its Transform: moved up by 1, the centre of the screen misses it.
  bar->transform()->SetPosition({0, 1, 0});
  const Vector3 moved = cam->WorldToScreenPoint({-0.5f, 1, 0});
  EXPECT_EQ(HitNames({moved.x, moved.y}), (Names{"FillBar"}));
  EXPECT_EQ(HitNames({leftQuarter.x, leftQuarter.y}), (Names{}));
  EXPECT_TRUE(fill->GetComponent<Image>()->isActiveAndEnabled());
}

TEST_F(HitTestTest, CameraCanvasFillsItsCamerasViewLikeAnOverlay) {
  Camera* cam = MakeCamera();
  canvas->GetComponent<Canvas>()->renderMode = RenderMode::ScreenSpaceCamera;
  canvas->GetComponent<Canvas>()->worldCamera = cam;
  canvas->GetComponent<Canvas>()->planeDistance = 5;
  EXPECT_EQ(HitNames({150, 150}), (Names{"back"}));
  EXPECT_EQ(HitNames({380, 380}), (Names{"front", "child", "back"}));
  // Its elements stand in the camera's world, on the plane 5 in front of it.
  Vector3 corners[4];
  back->GetComponent<RectTransform>()->GetWorldCorners(corners);
  const Vector3 screen = cam->WorldToScreenPoint(corners[0]);
  EXPECT_NEAR(corners[0].z, -5, 1e-4f);
  EXPECT_NEAR(screen.x, 100, 0.01f);
  EXPECT_NEAR(screen.y, 100, 0.01f);
}

}  // namespace
}  // namespace ra
