/*
 * Checks where the UI layout puts elements and what their graphics draw. The tests build a small
 * tree under the fixture's canvas, change some fields, let a layout pass run through Frames or
 * Canvas::ForceUpdateCanvases, and only then read the result. Positions come from the
 * RectTransforms' world corners, while fills, slices, outlines and text are judged by the vertices
 * in the first canvas's draw list, which needs a frame to be drawn. The last test compares the
 * layout kept between frames with one worked out from scratch.
 */
#include <gtest/gtest.h>
#include <imgui.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "UiFixture.h"
#include "platform/render/Sprite.h"
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFont.h"

namespace ra {
namespace {

class LayoutTest : public test::UiFixture {
 protected:
  LayoutTest() { canvas = MakeCanvas("Canvas"); }
  // An element's rect on the screen, as bottom-left and top-right corners.
  static Rect ScreenRect(GameObject* g) {
    // Corners 0 and 2 lie diagonally opposite each other, so the two are enough for an upright
    // rect. The canvas is an overlay, where world positions are screen pixels.
    Vector3 c[4];
    g->GetComponent<RectTransform>()->GetWorldCorners(c);
    return Rect::MinMax({c[0].x, c[0].y}, {c[2].x, c[2].y});
  }
  // Bounds of the vertices the element's graphics added to the canvas's draw list, in
  // screen pixels (the overlay canvas's origin is the screen centre).
  static Rect DrawnBounds() {
    const ImDrawList* list = UiSystem::Current()->drawList(0);
    // The bounds start inside out, so the first vertex sets both corners. Every vertex in the list
    // counts, which means a test using this keeps a single drawing element on the canvas. With no
    // vertices the result would stay inside out, so the empty bar is checked by its vertex count
    // instead.
    Vector2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
    for (const ImDrawVert& v : list->VtxBuffer) {
      lo = {std::min(lo.x, v.pos.x + 640), std::min(lo.y, v.pos.y + 360)};
      hi = {std::max(hi.x, v.pos.x + 640), std::max(hi.y, v.pos.y + 360)};
    }
    return Rect::MinMax(lo, hi);
  }
  static void ExpectRect(const Rect& got, const Rect& want, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, 1e-3f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-3f) << what;
    EXPECT_NEAR(got.width, want.width, 1e-3f) << what;
    EXPECT_NEAR(got.height, want.height, 1e-3f) << what;
  }
  GameObject* canvas;
};

// A root canvas is the first canvas object on its branch, and counts while that object's
// first canvas is enabled; equal screen canvases are laid out in the scene's walk order.
TEST_F(LayoutTest, RootCanvasesAreTheFirstOnTheirBranchInWalkOrder) {
  // Asks the canvases directly, without a layout pass. Together with laidOut, which forces a pass
  // and reads its frames, it shows that both sources agree on the roots and on their order.
  auto names = [] {
    std::vector<std::string> out;
    for (Canvas* c : Canvas::rootCanvases()) out.push_back(c->gameObject()->name);
    return out;
  };
  auto laidOut = [] {
    Canvas::ForceUpdateCanvases();
    std::vector<std::string> out;
    for (const UiCanvasFrame& f : UiSystem::Current()->frames())
      out.push_back(f.canvas->gameObject()->name);
    return out;
  };
  // B is a root; the canvas put inside it is not, because B comes first on that branch.
  GameObject* b = MakeCanvas("B");
  MakeCanvas("nested in B")->transform()->SetParent(b->transform());
  GameObject* holder = GameObject::Create("holder");
  GameObject* twice = MakeCanvas("first one off");
  // The object's first canvas is off and its second is on. The first one decides, so the object is
  // no root, and the canvas placed below it does not become one in its stead. C hangs from the
  // same holder, which has no canvas, and therefore counts.
  twice->GetComponent<Canvas>()->SetEnabled(false);
  twice->AddComponent<Canvas>();
  twice->transform()->SetParent(holder->transform());
  MakeCanvas("under the one off")->transform()->SetParent(twice->transform());
  MakeCanvas("C")->transform()->SetParent(holder->transform());
  GameObject* hidden = GameObject::Create("hidden");
  MakeCanvas("in hidden")->transform()->SetParent(hidden->transform());
  hidden->SetActive(false);
  const std::vector<std::string> first{"Canvas", "B", "C"};
  EXPECT_EQ(names(), first);
  EXPECT_EQ(laidOut(), first);

  // Only the sibling order changes here, so B has to come first in both lists without any canvas
  // being added or removed.
  b->transform()->SetAsFirstSibling();
  const std::vector<std::string> moved{"B", "Canvas", "C"};
  EXPECT_EQ(names(), moved);
  EXPECT_EQ(laidOut(), moved);
  // Destroy does not remove the object on the spot as DestroyImmediate does; the frame gives it
  // time to go, and its nested canvas goes with it.
  Destroy(b);
  Frames(1);
  EXPECT_EQ(names(), (std::vector<std::string>{"Canvas", "C"}));
}

TEST_F(LayoutTest, AnchorsStretchAndPinToTheParent) {
  GameObject* panel = MakeElement("panel", canvas, {100, 100, 400, 200});
  struct Case {
    Vector2 anchorMin, anchorMax, pivot, position, size;
    Rect screen;
  };
  // The panel covers x 100..500 and y 100..300. A side is the span between the anchors plus the
  // size, and the pivot sits at the anchor plus the position. In the first case the width is 400 -
  // 20 = 380, centred, so x starts at 110. In the second the anchor is the corner (500, 300), the
  // pivot lands on (495, 295), and taking off 50x30 gives (445, 265).
  const Case cases[] = {
      {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20}, {110, 110, 380, 180}},  // inset 10
      {{1, 1}, {1, 1}, {1, 1}, {-5, -5}, {50, 30}, {445, 265, 50, 30}},          // top-right
      {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 10}, {60, 20}, {270, 110, 60, 20}},  // bottom centre
      {{0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 40}, {100, 180, 400, 40}},
  };
  for (const Case& c : cases) {
    GameObject* child = MakeElement("child", panel, {});
    auto* rt = child->GetComponent<RectTransform>();
    rt->anchorMin = c.anchorMin;
    rt->anchorMax = c.anchorMax;
    rt->pivot = c.pivot;
    rt->anchoredPosition = c.position;
    rt->sizeDelta = c.size;
    Canvas::ForceUpdateCanvases();
    ExpectRect(ScreenRect(child), c.screen, "anchors " + std::to_string(c.anchorMin.x));
    // Removed at once, so that the next case starts with an empty panel.
    engine().DestroyImmediate(child);
  }
  // Moving the Transform moves the anchored position with it.
  panel->transform()->SetLocalPosition(panel->transform()->localPosition() + Vector3{5, 0, 0});
  // The x of the anchored position goes from 100 to 105, as the Transform was moved by 5; the pass
  // must keep that move and not put the old place back.
  Canvas::ForceUpdateCanvases();
  EXPECT_EQ(panel->GetComponent<RectTransform>()->anchoredPosition, (Vector2{105, 100}));
}

TEST_F(LayoutTest, FilledImageShowsItsFillAmountFromItsOrigin) {
  GameObject* bar = MakeElement("FillBar", canvas, {100, 100, 200, 40});
  Image* image = bar->GetComponent<Image>();
  image->type = ImageType::Filled;
  struct Case {
    FillMethod method;
    int origin;
    float amount;
    Rect drawn;
  };
  // The bar covers x 100..300 and y 100..140. Origin 0 fills from the left or the bottom, origin 1
  // from the right or the top: a quarter from the right is 50 wide and starts at 300 - 50 = 250,
  // and half from the top is 20 high and starts at 140 - 20 = 120.
  const Case cases[] = {
      {FillMethod::Horizontal, 0, 0.5f, {100, 100, 100, 40}},
      {FillMethod::Horizontal, 1, 0.25f, {250, 100, 50, 40}},
      {FillMethod::Vertical, 0, 0.5f, {100, 100, 200, 20}},
      {FillMethod::Vertical, 1, 0.5f, {100, 120, 200, 20}},
      {FillMethod::Horizontal, 0, 1.7f, {100, 100, 200, 40}},  // clamped
  };
  for (const Case& c : cases) {
    image->fillMethod = c.method;
    image->fillOrigin = c.origin;
    image->fillAmount = c.amount;
    Frames(1);
    ExpectRect(DrawnBounds(), c.drawn, std::to_string(c.amount));
  }
  image->fillAmount = 0;
  Frames(1);
  EXPECT_EQ(UiSystem::Current()->drawList(0)->VtxBuffer.Size, 0) << "an empty bar draws nothing";
}

TEST_F(LayoutTest, AnOutlinedTextDrawsItsOutlineBehindEightTimesOver) {
  // The element is made without an image, so the list holds nothing but the text's quads.
  Text* text = MakeElement("digits", canvas, {100, 100, 200, 60}, false)->AddComponent<Text>();
  text->text = "88";
  text->fontSize = 28;
  text->color = Color{1, 0.5f, 0, 1};
  Frames(1);
  // The vertex count without an outline is the unit for the next check, which then holds whatever
  // number of vertices the font needs for two digits.
  const int plain = UiSystem::Current()->drawList(0)->VtxBuffer.Size;
  ASSERT_GT(plain, 0);
  text->outlineWidth = 2;
  Frames(1);
  const ImDrawList* list = UiSystem::Current()->drawList(0);
  // Eight copies for the outline and one for the text itself make nine. The copies fill the first
  // 8 * plain vertices, so the vertex at that index is the first in the text's own colour; its
  // green of 0.5 becomes 128.
  ASSERT_EQ(list->VtxBuffer.Size, 9 * plain);
  EXPECT_EQ(list->VtxBuffer[0].col, IM_COL32(0, 0, 0, 255)) << "the outline first, behind";
  EXPECT_EQ(list->VtxBuffer[8 * plain].col, IM_COL32(255, 128, 0, 255));
}

TEST_F(LayoutTest, SlicedImageKeepsItsBordersAndPreserveAspectFitsInside) {
  // A 40x20 sprite with 10-pixel borders left and right, at 100 pixels per unit.
  auto texture = std::make_shared<Texture2D>(40, 20);
  auto sprite = Sprite::Create(texture, {0, 0, 40, 20}, {0.5f, 0.5f}, 100, {10, 0, 10, 0});
  GameObject* g = MakeElement("panel", canvas, {100, 100, 300, 50});
  Image* image = g->GetComponent<Image>();
  image->sprite = sprite;
  image->type = ImageType::Sliced;
  Frames(1);
  const ImDrawList* list = UiSystem::Current()->drawList(0);
  // Without top and bottom borders only the middle row of the nine slices has height: three
  // quads, 10, 280 and 10 wide; the left one shows u 0..0.25.
  ASSERT_EQ(list->VtxBuffer.Size, 3 * 4);
  // Collects the distinct x and u values of the twelve vertices, so the check does not depend on
  // the order in which the quads or their corners are written.
  std::vector<float> xs, us;
  for (const ImDrawVert& v : list->VtxBuffer) {
    xs.push_back(v.pos.x + 640);
    us.push_back(v.uv.x);
  }
  std::sort(xs.begin(), xs.end());
  xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
  std::sort(us.begin(), us.end());
  us.erase(std::unique(us.begin(), us.end()), us.end());
  // The borders keep their 10 pixels at both ends, 100..110 and 390..400, and the middle stretches
  // over the 280 between them. In the texture the same cuts lie at 10/40 = 0.25 and 30/40 = 0.75.
  EXPECT_EQ(xs, (std::vector<float>{100, 110, 390, 400}));
  EXPECT_EQ(us, (std::vector<float>{0, 0.25f, 0.75f, 1}));

  // A sprite without a texture (a picture still being fetched) draws a plain rect.
  image->sprite = Sprite::Create(nullptr, {0, 0, 40, 20}, {0.5f, 0.5f}, 100, {10, 0, 10, 0});
  // The image is still of the sliced type and the sprite still has borders, but the drawn bounds
  // must be the full rect all the same.
  Frames(1);
  ExpectRect(DrawnBounds(), {100, 100, 300, 50}, "no texture");

  image->sprite = sprite;
  image->type = ImageType::Simple;
  image->preserveAspect = true;  // 2:1 inside 300x50: 100x50, centred
  Frames(1);
  // The height is the limit: 50 * 2 = 100 wide. That leaves 200 of the 300 spare, half on each
  // side, so x starts at 200.
  ExpectRect(DrawnBounds(), {200, 100, 100, 50}, "fitted");
}

TEST_F(LayoutTest, VerticalGroupStacksChildrenAndTheFitterGrowsTheList) {
  // The height starts at 0, so all the height measured later comes from the fitter.
  GameObject* list = MakeElement("Content", canvas, {100, 600, 300, 0}, false);
  auto* listRect = list->GetComponent<RectTransform>();
  listRect->pivot = {0, 1};  // grows downwards from its top at y 600
  auto* group = list->AddComponent<VerticalLayoutGroup>();
  // The order is left, right, top, bottom: 5 on each side leaves the rows 290 of the 300, starting
  // at x 105, while 10 goes above the first row and 20 below the last.
  group->padding = {5, 5, 10, 20};
  group->spacing = 4;
  group->childControlWidth = true;
  group->childForceExpandWidth = true;
  list->AddComponent<ContentSizeFitter>()->verticalFit = FitMode::PreferredSize;
  std::vector<GameObject*> rows;
  for (int i = 0; i < 3; ++i) rows.push_back(MakeElement("row", list, {0, 0, 50, 50}));
  // The preferred height and the row's own height are both 80, so the row is that high whichever
  // of the two the group goes by.
  rows[1]->AddComponent<LayoutElement>()->preferredHeight = 80;
  rows[1]->GetComponent<RectTransform>()->sizeDelta.y = 80;
  Frames(1);

  // The sum is 218. Going down from 600, the first row ends at 600 - 10 - 50 = 540, the second at
  // 540 - 4 - 80 = 456 and the third at 456 - 4 - 50 = 402.
  EXPECT_NEAR(listRect->rect().height, 10 + 50 + 4 + 80 + 4 + 50 + 20, 1e-3f);
  ExpectRect(ScreenRect(rows[0]), {105, 540, 290, 50}, "first row under the top padding");
  ExpectRect(ScreenRect(rows[1]), {105, 456, 290, 80}, "second row");
  ExpectRect(ScreenRect(rows[2]), {105, 402, 290, 50}, "third row");

  rows[1]->SetActive(false);  // hidden rows take no room
  Frames(1);
  // One gap goes with the hidden row, so the height is 134 and the third row ends at 540 - 4 - 50
  // = 486.
  EXPECT_NEAR(listRect->rect().height, 10 + 50 + 4 + 50 + 20, 1e-3f);
  ExpectRect(ScreenRect(rows[2]), {105, 486, 290, 50}, "third row moves up");
}

TEST_F(LayoutTest, HorizontalGroupSharesTheWidthWhenItExpandsItsChildren) {
  GameObject* bar = MakeElement("Tabs", canvas, {0, 0, 600, 60}, false);
  auto* group = bar->AddComponent<HorizontalLayoutGroup>();
  // Two gaps of 10 leave 580 of the 600, so a tab is about 193.33 wide and the second one starts
  // at about 203.33.
  group->spacing = 10;
  group->childControlWidth = group->childControlHeight = true;
  group->childForceExpandWidth = group->childForceExpandHeight = true;
  std::vector<GameObject*> tabs;
  for (int i = 0; i < 3; ++i) tabs.push_back(MakeElement("tab", bar, {0, 0, 10, 10}));
  Frames(1);
  // Preferred width 10 each; the 560 left after spacing are shared out equally.
  for (int i = 0; i < 3; ++i)
    ExpectRect(ScreenRect(tabs[static_cast<std::size_t>(i)]),
               {static_cast<float>(i) * (580.0f / 3 + 10), 0, 580.0f / 3, 60}, std::to_string(i));
}

TEST_F(LayoutTest, TextWrapsAlignsTruncatesAndFits) {
  GameObject* g = MakeElement("label", canvas, {100, 100, 200, 100}, false);
  Text* text = g->AddComponent<Text>();
  text->fontSize = 20;
  text->text = "GAME";
  const UiFont& font = UiFont::Get();
  const float w = font.Measure("GAME", FontStyle::Normal, 20, 0).x;
  // A width above 0 shows the font has glyphs to draw before the alignment checks rely on them.
  ASSERT_GT(w, 0);

  text->alignment = TextAnchor::MiddleCenter;
  Frames(1);
  const Rect centred = DrawnBounds();
  // The rect's centre is (200, 150). The bounds are those of the glyphs and not of the whole line,
  // hence the wider tolerance for the height.
  EXPECT_NEAR(centred.center().x, 200, 2.0f);
  EXPECT_NEAR(centred.center().y, 150, 8.0f);
  text->alignment = TextAnchor::UpperRight;
  Frames(1);
  EXPECT_NEAR(DrawnBounds().xMax(), 300, 2.0f);
  EXPECT_LE(DrawnBounds().yMax(), 200.5f);

  // Wrapping: a line too long for 200 units breaks at spaces; Truncate drops what is below.
  text->text = "one two three four five six seven eight nine ten";
  EXPECT_GT(font.Lines(text->text, FontStyle::Normal, 20, 200).size(), 1u);
  // Each wrapped line counts for exactly the font size, so the preferred height is 20 times the
  // number of lines.
  EXPECT_NEAR(text->preferredHeight(),
              20.0f * static_cast<float>(font.Lines(text->text, FontStyle::Normal, 20, 200).size()),
              1e-3f);
  text->fontSize = 60;  // one line of 60 fits in 100, the rest is cut
  text->alignment = TextAnchor::UpperLeft;
  Frames(1);
  // Two lines of 60 would need 120. With the single line at the top of the rect, nothing may be
  // drawn below 200 - 60 = 140, give or take 1.
  EXPECT_GE(DrawnBounds().yMin(), 100 + 100 - 60 - 1.0f);

  // Best fit: the largest size at which the text fits the rect.
  text->text = "a rather long label";
  text->resizeTextForBestFit = true;
  text->resizeTextMinSize = 8;
  text->resizeTextMaxSize = 60;
  Frames(1);
  int best = 0;
  // Tries the sizes one by one, wrapped at 200, so best ends as the largest that fits 200x100. A
  // result above 8 shows there is room for more than the minimum size.
  for (int s = 8; s <= 60; ++s) {
    const Vector2 m = font.Measure(text->text, FontStyle::Normal, static_cast<float>(s), 200);
    if (m.x <= 200.01f && m.y <= 100.01f) best = s;
  }
  ASSERT_GT(best, 8);
  EXPECT_LE(DrawnBounds().height, 100.5f);
  EXPECT_GT(DrawnBounds().width, 0);
}

// A canvas whose elements are as its last pass left them is not laid out again (UiLayoutCache).
// After each kind of change, the next frame's layout must be the one a pass from scratch gives:
// a change the cache missed would leave the old rects in place.
TEST_F(LayoutTest, EveryChangeToWhatTheLayoutReadsShowsInTheNextFrame) {
  // Two branches give the cases something to change: a list whose group and fitter depend on its
  // children, and a badge holding a text that sets its own width.
  GameObject* list = MakeElement("list", canvas, {100, 600, 300, 0}, false);
  list->GetComponent<RectTransform>()->pivot = {0, 1};
  auto* group = list->AddComponent<VerticalLayoutGroup>();
  group->childControlWidth = group->childControlHeight = true;
  auto* fitter = list->AddComponent<ContentSizeFitter>();
  fitter->verticalFit = FitMode::PreferredSize;
  GameObject* label = MakeElement("label", list, {}, false);
  Text* text = label->AddComponent<Text>();
  text->text = "short";
  text->fontSize = 20;
  GameObject* row = MakeElement("row", list, {0, 0, 50, 50});
  auto* element = row->AddComponent<LayoutElement>();
  element->preferredHeight = 30;
  GameObject* badge = MakeElement("badge", canvas, {20, 20, 40, 40});
  GameObject* tag = MakeElement("tag", badge, {}, false);
  Text* tagText = tag->AddComponent<Text>();
  tagText->text = "7";
  tag->AddComponent<ContentSizeFitter>()->horizontalFit = FitMode::PreferredSize;
  // This child has a bare Transform and no rect; a later case gives it one, which must bring it
  // into the layout.
  GameObject* plain = GameObject::Create("plain", badge->transform());

  // Name, rect, anchored position, screen corners and clip rect of every laid out element, as
  // the UI system has them.
  auto laidOut = [] {
    // The fields catch different changes: a scale leaves the rect and the anchored position alone
    // but moves the corners, and a mask may change nothing but the clip rect.
    std::vector<std::tuple<std::string, Rect, Vector2, Vector3, Vector3, Rect>> out;
    for (const UiCanvasFrame& f : UiSystem::Current()->frames())
      for (const UiNode& n : f.nodes) {
        Vector3 c[4];
        n.rect->GetWorldCorners(c);
        out.emplace_back(n.rect->gameObject()->name, n.rect->rect(), n.rect->anchoredPosition, c[0],
                         c[2], n.clip);
      }
    return out;
  };
  auto width = [](GameObject* g) { return g->GetComponent<RectTransform>()->rect().width; };
  struct Case {
    const char* change;
    std::function<void()> apply;
    bool moves = true;                  // something on the screen moves
    std::function<void()> expect = {};  // what it moves, where that is worth saying
  };
  // The cases run in this order on the same objects and are not undone, so moving or removing one
  // can break those after it. For example, the layout element is disabled while it makes the row
  // ignore the layout: the row comes back into the list, and enabling the element takes it out
  // again. Disabling the group is the one case that moves nothing, as the children stay where it
  // last put them.
  const Case cases[] = {
      {"a text", [&] { text->text = "a longer line"; }, true,
       [&] { EXPECT_NEAR(width(label), text->preferredWidth(), 1e-3f); }},
      {"a font size", [&] { text->fontSize = 32; }},
      {"a fitted text", [&] { tagText->text = "1234"; }, true,
       [&] { EXPECT_NEAR(width(tag), tagText->preferredWidth(), 1e-3f); }},
      {"an anchor",
       [&] {
         badge->GetComponent<RectTransform>()->anchorMin = {0.5f, 0.5f};
       }},
      {"a size",
       [&] {
         badge->GetComponent<RectTransform>()->sizeDelta = {80, 60};
       }},
      {"a pivot",
       [&] {
         tag->GetComponent<RectTransform>()->pivot = {1, 0};
       }},
      {"an anchored position",
       [&] {
         tag->GetComponent<RectTransform>()->anchoredPosition = {9, 9};
       }},
      {"a Transform moved by hand",
       [&] {
         // The layout has to notice a position set on the Transform itself, not only one set
         // through the RectTransform's fields.
         badge->transform()->SetLocalPosition({1, 2, 0});
       }},
      {"a scale",
       [&] {
         badge->transform()->SetLocalScale({2, 2, 1});
       }},
      {"a preferred height", [&] { element->preferredHeight = 70; }, true,
       [&] { EXPECT_NEAR(row->GetComponent<RectTransform>()->rect().height, 70, 1e-3f); }},
      {"ignoring the layout", [&] { element->ignoreLayout = true; }},
      {"a disabled layout element", [&] { element->SetEnabled(false); }},
      {"an enabled one", [&] { element->SetEnabled(true); }},
      {"heeding the layout again", [&] { element->ignoreLayout = false; }},
      {"a group's spacing", [&] { group->spacing = 12; }},
      {"a group's padding",
       [&] {
         // Left and right add up to 8, which the later widths build on: 300 - 8 = 292 for the
         // expanded label, and the text's preferred width plus 8 for the list once it fits its
         // width while the row is hidden.
         group->padding = {4, 4, 8, 8};
       }},
      {"a group's expand flags", [&] { group->childForceExpandWidth = true; }, true,
       [&] { EXPECT_NEAR(width(label), 300 - 8, 1e-3f); }},
      {"a disabled group", [&] { group->SetEnabled(false); }, false},
      {"a child moved while the group is off",
       [&] {
         // With the group off nothing overrides this position, so it shows; enabling the group in
         // the next case must put the row back in its place.
         row->GetComponent<RectTransform>()->anchoredPosition = {0, 0};
       }},
      {"a group enabled again", [&] { group->SetEnabled(true); }},
      {"a hidden child", [&] { row->SetActive(false); }},
      {"a fitter's mode", [&] { fitter->horizontalFit = FitMode::PreferredSize; }, true,
       [&] { EXPECT_NEAR(width(list), text->preferredWidth() + 8, 1e-3f); }},
      {"a shown child", [&] { row->SetActive(true); }},
      {"a new child",
       [&] {
         MakeElement("late", list, {0, 0, 20, 25});
       }},
      {"the sibling order", [&] { label->transform()->SetAsLastSibling(); }},
      {"a rect given to a plain child", [&] { plain->AddComponent<RectTransform>(); }},
      {"a mask", [&] { badge->AddComponent<RectMask2D>(); }},
      {"a disabled mask", [&] { badge->GetComponent<RectMask2D>()->SetEnabled(false); }},
      {"a child gone", [&] { engine().DestroyImmediate(row); }},
      {"the screen size", [] { Screen::SetSize(800, 600); }},
  };
  // Lets the layout settle first, so that the first case is measured against a layout at rest and
  // not one still being built.
  Frames(3);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    const auto before = laidOut();
    c.apply();
    // A single frame has to be enough: a change that showed only a frame later would fail here.
    Frames(1);
    const auto cached = laidOut();
    if (c.moves) {
      EXPECT_NE(cached, before) << "the case should move something";
    }
    if (c.expect) c.expect();
    // The pass writes to the same RectTransforms that the current frames point to, so calling
    // laidOut again below reads the rects from scratch, to be compared with those the cached frame
    // left.
    const std::vector<UiCanvasFrame> fresh = UiLayout::Run();  // from scratch, no cache
    // The same canvases with the same number of elements must come out, or the cache kept
    // something that is gone or left out something new. These checks end the whole test when they
    // fail, since the later cases build on this one.
    ASSERT_EQ(fresh.size(), UiSystem::Current()->frames().size());
    for (std::size_t i = 0; i < fresh.size(); ++i)
      ASSERT_EQ(fresh[i].nodes.size(), UiSystem::Current()->frames()[i].nodes.size());
    EXPECT_EQ(laidOut(), cached) << "a pass from scratch moved what the cached frame left";
    // Further frames without a change must not make the layout drift, whether they reuse the last
    // pass or run a new one.
    Frames(2);
    EXPECT_EQ(laidOut(), cached) << "a settled layout stays";
  }
}

}  // namespace
}  // namespace ra
