/*
 * Checks that UI described in JSON prefabs turns into working components. A test writes a prefab
 * file into a temporary content folder, loads it by name, instantiates it, and then looks at the
 * live components, clicks them, or reads the errors that were logged. The component types and the
 * content root have to be set up before a prefab is loaded, which the fixture's constructor does.
 * The content root is shared by the whole process, so the destructor points it back at the
 * installed content.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "UiFixture.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/content/Content.h"
#include "platform/content/Prefab.h"
#include "platform/install/InstallLayout.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRegistration.h"

namespace ra {
namespace {

// What a menu button's click actions reach.
class Menu : public Behaviour {
 public:
  // Holds the calls in the order they arrived, so a test can check the sequence as well as the
  // count.
  std::vector<std::string> calls;
  void Play() { calls.push_back("Play"); }
  // Takes the text given as "arg" in the content; the prefix shows in the log that it came through
  // this method.
  void Show(std::string panel) { calls.push_back("Show " + panel); }
};

class UiContentTest : public test::UiFixture {
 protected:
  // The names registered here are the ones the JSON uses: "Menu" as a component type, "Play" and
  // "Show" as click methods. They must be known before a prefab that mentions them is loaded.
  UiContentTest() {
    RegisterUiComponents();
    ComponentRegistry::Get()
        .Add<Menu>("Menu")
        .Method("Play", &Menu::Play)
        .Method("Show", &Menu::Show);
    Content::SetRoot(folder_.path());
  }
  // The body runs before folder_ is destroyed, so the content root no longer points at the
  // temporary folder when that goes away.
  ~UiContentTest() override { Content::SetRoot(install::ContentDir()); }
  // Puts the file at prefabs/<name>.json under the content root, where Prefab::Load looks for that
  // name. The stream is a temporary, so the file is flushed and closed before the function returns
  // and can be loaded at once.
  void Write(const std::string& name, const std::string& json) {
    std::filesystem::create_directories(folder_.path() / "prefabs");
    std::ofstream(folder_.path() / "prefabs" / (name + ".json")) << json;
  }
  // Picks out the error lines of the fixture's captured log; lines of other types, such as
  // warnings, do not count. The list is a fresh copy on each call.
  std::vector<std::string> Errors() const {
    std::vector<std::string> out;
    for (const auto& l : log_.lines())
      if (l.type == LogType::Error) out.push_back(l.text);
    return out;
  }
  test::TempDir folder_{"ra-ui-content"};
};

// References between objects, such as "Scroll View/Content" or "Joystick/Knob", are paths that
// start below the root, so "MenuCanvas" is not part of them. The tests look objects up by the same
// paths, so renaming an object means changing its references and the lookups too.
constexpr const char* kMenu = R"({
  "name": "MenuCanvas",
  "components": [
    {"type": "Canvas", "renderMode": "ScreenSpaceOverlay", "sortingOrder": 2},
    {"type": "CanvasScaler", "uiScaleMode": "ScaleWithScreenSize",
     "referenceResolution": [640, 360], "matchWidthOrHeight": 0.5},
    {"type": "Menu"} ],
  "children": [
    {"name": "PlayButton", "components": [
      {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
       "anchoredPosition": [50, 50], "sizeDelta": [100, 40]},
      {"type": "Image", "color": [0.2, 0.4, 0.6, 1]},
      {"type": "Button", "interactable": true,
       "colors": {"pressedColor": [0.5, 0.5, 0.5, 1], "colorMultiplier": 1},
       "onClick": [ {"component": "Menu", "method": "Play"},
                    {"component": "Menu", "method": "Show", "arg": "Shop"} ]} ],
     "children": [
      {"name": "Label", "components": [
        {"type": "Text", "text": "PLAY", "fontSize": 24, "fontStyle": "Bold",
         "alignment": "MiddleCenter", "raycastTarget": false} ]} ]},
    {"name": "HealthBar", "components": [
      {"type": "Image", "imageType": "Filled", "fillMethod": "Horizontal", "fillAmount": 0.25} ]},
    {"name": "Scroll View", "components": [
      {"type": "Image"}, {"type": "RectMask2D"},
      {"type": "ScrollRect", "content": "Scroll View/Content", "horizontal": false,
       "verticalScrollbar": "Scroll View/Bar", "scrollSensitivity": 30} ],
     "children": [
      {"name": "Content", "components": [
        {"type": "VerticalLayoutGroup", "spacing": 4, "childAlignment": "UpperCenter",
         "padding": {"left": 2, "top": 3}, "childControlHeight": false},
        {"type": "ContentSizeFitter", "verticalFit": "PreferredSize"} ]},
      {"name": "Bar", "components": [
        {"type": "Image"},
        {"type": "Scrollbar", "direction": "BottomToTop", "size": 0, "handleRect": "Scroll View/Bar/Handle"} ],
       "children": [ {"name": "Handle", "components": [ {"type": "Image"} ]} ]} ]},
    {"name": "Search", "components": [
      {"type": "Image"},
      {"type": "InputField", "contentType": "IntegerNumber", "characterLimit": 6,
       "textComponent": "Search/Text", "placeholder": "Search/Hint"} ],
     "children": [ {"name": "Text", "components": [ {"type": "Text"} ]},
                   {"name": "Hint", "components": [ {"type": "Text", "text": "Room code"} ]} ]},
    {"name": "Joystick", "components": [
      {"type": "Image"}, {"type": "Joystick", "deadZone": 0.1, "handleRange": 0.5,
                          "handle": "Joystick/Knob"} ],
     "children": [ {"name": "Knob", "components": [ {"type": "Image"} ]} ]} ] })";

TEST_F(UiContentTest, EveryControlAndItsFieldsComeFromContent) {
  Write("Menu", kMenu);
  GameObject* root = Instantiate(Prefab::Load("Menu"));
  // Stops the test here on failure, since the lines below dereference root.
  ASSERT_NE(root, nullptr);
  // The message is evaluated only when the check fails, so front() is not called on an empty list.
  EXPECT_TRUE(Errors().empty()) << Errors().front();
  // The path must exist in kMenu, because the result is dereferenced directly.
  auto find = [&](const char* path) { return root->transform()->Find(path)->gameObject(); };

  EXPECT_EQ(root->GetComponent<Canvas>()->sortingOrder, 2);
  EXPECT_EQ(root->GetComponent<CanvasScaler>()->uiScaleMode, ScaleMode::ScaleWithScreenSize);
  EXPECT_EQ(root->GetComponent<CanvasScaler>()->referenceResolution, (Vector2{640, 360}));
  const Text* label = find("PlayButton/Label")->GetComponent<Text>();
  EXPECT_EQ(label->text, "PLAY");
  EXPECT_EQ(label->fontStyle, FontStyle::Bold);
  EXPECT_EQ(label->alignment, TextAnchor::MiddleCenter);
  EXPECT_FALSE(label->raycastTarget);
  const Image* health = find("HealthBar")->GetComponent<Image>();
  // The content key is "imageType" although the field is called type, as "type" already names the
  // component in each entry.
  EXPECT_EQ(health->type, ImageType::Filled);
  EXPECT_FLOAT_EQ(health->fillAmount, 0.25f);
  const Button* button = find("PlayButton")->GetComponent<Button>();
  EXPECT_EQ(button->colors.pressedColor, (Color{0.5f, 0.5f, 0.5f, 1}));
  // Counts the actions wired in the content, one for Play and one for Show; the click test below
  // runs them.
  EXPECT_EQ(button->onClick.size(), 2u);
  const ScrollRect* scroll = find("Scroll View")->GetComponent<ScrollRect>();
  // A path in the content has to end up as a pointer to the component in this very instance, so
  // the check compares addresses, not values. The scrollbar, placeholder and joystick handle are
  // checked the same way.
  EXPECT_EQ(scroll->content.get(), find("Scroll View/Content")->GetComponent<RectTransform>());
  EXPECT_EQ(scroll->verticalScrollbar.get(), find("Scroll View/Bar")->GetComponent<Scrollbar>());
  EXPECT_FALSE(scroll->horizontal);
  EXPECT_EQ(find("Scroll View/Bar")->GetComponent<Scrollbar>()->direction,
            ScrollbarDirection::BottomToTop);
  const auto* column = find("Scroll View/Content")->GetComponent<VerticalLayoutGroup>();
  // The padding block names just left and top, so this also covers a nested block that is only
  // partly filled in.
  EXPECT_EQ(column->padding.top, 3);
  EXPECT_EQ(column->childAlignment, TextAnchor::UpperCenter);
  EXPECT_EQ(find("Scroll View/Content")->GetComponent<ContentSizeFitter>()->verticalFit,
            FitMode::PreferredSize);
  const InputField* search = find("Search")->GetComponent<InputField>();
  EXPECT_EQ(search->contentType, InputContentType::IntegerNumber);
  EXPECT_EQ(search->characterLimit, 6);
  EXPECT_EQ(search->placeholder.get(), find("Search/Hint")->GetComponent<Text>());
  const Joystick* stick = find("Joystick")->GetComponent<Joystick>();
  EXPECT_FLOAT_EQ(stick->deadZone, 0.1f);
  EXPECT_EQ(stick->handle.get(), find("Joystick/Knob")->GetComponent<RectTransform>());
}

TEST_F(UiContentTest, ClickActionsWiredInContentRunOnAClick) {
  Write("Menu", kMenu);
  // Width and height both scale by 1280 / 640 = 720 / 360 = 2, so the matchWidthOrHeight value
  // makes no difference here. The button's corner goes from 50 to 100, its right edge from 150 to
  // 300 and its top from 90 to 180.
  GameObject* root = Instantiate(Prefab::Load("Menu"));
  // The reference is 640x360, the screen 1280x720: the button stands at (100,100)-(300,180).
  input().Tap({200, 140});
  Frames(1);
  // Both actions run from one click, in the order the content lists them.
  EXPECT_EQ(root->GetComponent<Menu>()->calls, (std::vector<std::string>{"Play", "Show Shop"}));
  // Ten pixels left of the button's edge. At the unscaled layout x 90 would fall within 50..150,
  // so a wrong scale on that axis could show up here.
  input().Tap({90, 140});
  Frames(1);
  EXPECT_EQ(root->GetComponent<Menu>()->calls.size(), 2u);
}

TEST_F(UiContentTest, BadFieldValuesAreReportedWithTheFileAndField) {
  // Two different mistakes: a value that is no known render mode, and a key that does not exist
  // inside the nested colors block, where kMenu uses "pressedColor".
  Write("Broken", R"({"name": "B", "components": [
      {"type": "Canvas", "renderMode": "Hologram"},
      {"type": "Button", "colors": {"pressed": [1, 0, 0]}} ]})");
  Instantiate(Prefab::Load("Broken"));
  const auto errors = Errors();
  ASSERT_FALSE(errors.empty());
  // Joining the lines keeps the checks independent of how many errors are logged and in which
  // order, and gives a failure the full text to print.
  std::string all;
  for (const auto& e : errors) all += e + "\n";
  EXPECT_NE(all.find("Broken.json"), std::string::npos) << all;
  EXPECT_NE(all.find("renderMode"), std::string::npos) << all;
  EXPECT_NE(all.find("Hologram"), std::string::npos) << all;
  EXPECT_NE(all.find("unknown key 'pressed'"), std::string::npos) << all;
}

}  // namespace
}  // namespace ra
