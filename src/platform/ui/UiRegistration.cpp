/*
 * Makes the UI components known to the content loader: RegisterUiComponents fills the name tables
 * of the UI enums, then adds the component types to the ComponentRegistry, binding JSON keys to
 * members. Fields that several types share go through small helpers, which take or create a
 * registry entry and extend it. ColorBlock and RectOffset are JSON objects in content, so
 * FieldCodec specializations read them here, both through ReadMembers, which hands each key's
 * value to the codec of the matching member. Errors go to the LoadContext, and the bool results
 * only say whether the whole value was read.
 */
#include "platform/ui/UiRegistration.h"

#include <functional>
#include <initializer_list>
#include <string>
#include <utility>

#include "platform/content/ComponentRegistry.h"
#include "platform/render/RenderCodecs.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/Panel.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/Text.h"

namespace ra {

namespace {

using MemberReader = std::function<bool(const nlohmann::json&, LoadContext&)>;

// The reader keeps a reference to `out`, so it must not outlive it. Both codecs below build their
// readers inside the ReadMembers call, while the object being filled is still in scope. V is
// deduced from the member, which lets members of different types share one list.
template <class V>
MemberReader Into(V& out) {
  return [&out](const nlohmann::json& j, LoadContext& ctx) {
    return FieldCodec<V>::Read(j, out, ctx);
  };
}

// Reads a JSON object whose keys are all optional members; an unknown key is an error.
bool ReadMembers(const nlohmann::json& j, LoadContext& ctx, const std::string& expected,
                 std::initializer_list<std::pair<const char*, MemberReader>> members) {
  // An empty object is accepted and changes nothing; a member whose key is absent keeps the value
  // it had.
  if (!j.is_object()) return ctx.Expected(expected, j);
  bool ok = true;
  for (auto& [key, value] : j.items()) {
    // Lasts for one turn of the loop, so it covers both the unknown key error and whatever the
    // member's reader reports.
    LoadContext::PathScope at(ctx, key);
    const MemberReader* read = nullptr;
    for (auto& [name, reader] : members)
      if (key == name) read = &reader;
    // Reading goes on after an unknown key, so one load reports the other mistakes in the object
    // too.
    if (!read) {
      ctx.Error("unknown key '" + key + "'; expected " + expected);
      ok = false;
      continue;
    }
    // The reader stands left of && so that it runs even when an earlier key failed. Members read
    // before or after a failure stay written although the result is false.
    ok = (*read)(value, ctx) && ok;
  }
  return ok;
}

// Returns the entry it was given, so the caller can chain the type's own fields after the shared
// ones.
ComponentType& GraphicFields(ComponentType& t) {
  return t.Field("color", &Graphic::color).Field("raycastTarget", &Graphic::raycastTarget);
}

ComponentType& SelectableFields(ComponentType& t) {
  return t.Field("interactable", &Selectable::interactable)
      .Field("targetGraphic", &Selectable::targetGraphic)
      .Field("colors", &Selectable::colors)
      .Field("selectFirst", &Selectable::selectFirst);
}

// The fields belong to the base LayoutGroup, so the group types differ only in the type and name
// registered. UiLayoutCache compares these same fields; a new one that the layout reads must also
// join its NodeState, or a change to it would leave the old nodes in use.
template <class Group>
void AddLayoutGroup(const char* name) {
  ComponentRegistry::Get()
      .Add<Group>(name)
      .Field("padding", &LayoutGroup::padding)
      .Field("spacing", &LayoutGroup::spacing)
      .Field("childAlignment", &LayoutGroup::childAlignment)
      .Field("childControlWidth", &LayoutGroup::childControlWidth)
      .Field("childControlHeight", &LayoutGroup::childControlHeight)
      .Field("childForceExpandWidth", &LayoutGroup::childForceExpandWidth)
      .Field("childForceExpandHeight", &LayoutGroup::childForceExpandHeight);
}

// Names an enum's enumerators, given in declaration order (values 0, 1, 2, ...).
template <class E>
void Names(std::initializer_list<const char*> names) {
  auto& table = content_detail::EnumNamesOf<E>().names;
  // Clearing first means a second call replaces the names instead of adding them twice.
  table.clear();
  int value = 0;
  // A name's value is just its position: in the TextAnchor list "MiddleCenter" comes fifth and
  // gets 4. A name left out or moved would shift the values of those after it.
  for (const char* n : names) table.emplace_back(n, value++);
}

}  // namespace

template <>
struct FieldCodec<ColorBlock> {
  static bool Read(const nlohmann::json& j, ColorBlock& out, LoadContext& ctx) {
    // The text is only for error messages, while the list decides which keys are accepted; a new
    // member has to go into both.
    return ReadMembers(j, ctx,
                       "{\"normalColor\", \"highlightedColor\", \"pressedColor\", "
                       "\"selectedColor\", \"disabledColor\", \"colorMultiplier\"}",
                       {{"normalColor", Into(out.normalColor)},
                        {"highlightedColor", Into(out.highlightedColor)},
                        {"pressedColor", Into(out.pressedColor)},
                        {"selectedColor", Into(out.selectedColor)},
                        {"disabledColor", Into(out.disabledColor)},
                        {"colorMultiplier", Into(out.colorMultiplier)}});
  }
};

template <>
struct FieldCodec<RectOffset> {
  static bool Read(const nlohmann::json& j, RectOffset& out, LoadContext& ctx) {
    // With {"left": 4, "middle": 1}, left is set to 4, "middle" is reported, the other three sides
    // keep their values and the result is false.
    return ReadMembers(j, ctx, "{\"left\", \"right\", \"top\", \"bottom\"}",
                       {{"left", Into(out.left)},
                        {"right", Into(out.right)},
                        {"top", Into(out.top)},
                        {"bottom", Into(out.bottom)}});
  }
};

void RegisterUiComponents() {
  Names<RenderMode>({"ScreenSpaceOverlay", "ScreenSpaceCamera", "WorldSpace"});
  Names<ScaleMode>({"ConstantPixelSize", "ScaleWithScreenSize"});
  Names<ScreenMatchMode>({"MatchWidthOrHeight", "Expand"});
  Names<ImageType>({"Simple", "Sliced", "Filled"});
  Names<FillMethod>({"Horizontal", "Vertical"});
  Names<FontStyle>({"Normal", "Bold"});
  // Row by row, three to a row, so the value is row * 3 + column: "LowerRight" is 2 * 3 + 2 = 8.
  Names<TextAnchor>({"UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter",
                     "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight"});
  Names<HorizontalWrapMode>({"Wrap", "Overflow"});
  Names<VerticalWrapMode>({"Truncate", "Overflow"});
  Names<InputContentType>({"Standard", "IntegerNumber", "Alphanumeric"});
  Names<ScrollbarDirection>({"LeftToRight", "RightToLeft", "BottomToTop", "TopToBottom"});
  Names<FitMode>({"Unconstrained", "PreferredSize"});

  auto& r = ComponentRegistry::Get();
  // Only what the layout starts from is registered. The rect and the record of the last pass are
  // its results, so they are not fields.
  r.Add<RectTransform>("RectTransform")
      .Field("anchorMin", &RectTransform::anchorMin)
      .Field("anchorMax", &RectTransform::anchorMax)
      .Field("anchoredPosition", &RectTransform::anchoredPosition)
      .Field("sizeDelta", &RectTransform::sizeDelta)
      .Field("pivot", &RectTransform::pivot);
  r.Add<Canvas>("Canvas")
      .Field("renderMode", &Canvas::renderMode)
      .Field("worldCamera", &Canvas::worldCamera)
      .Field("planeDistance", &Canvas::planeDistance)
      .Field("sortingOrder", &Canvas::sortingOrder);
  r.Add<CanvasScaler>("CanvasScaler")
      .Field("uiScaleMode", &CanvasScaler::uiScaleMode)
      .Field("scaleFactor", &CanvasScaler::scaleFactor)
      .Field("referenceResolution", &CanvasScaler::referenceResolution)
      .Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight)
      .Field("screenMatchMode", &CanvasScaler::screenMatchMode);
  GraphicFields(r.Add<Image>("Image"))
      .Field("sprite", &Image::sprite)
      .Field("imageType", &Image::type)  // "type" names the component
      .Field("fillMethod", &Image::fillMethod)
      .Field("fillOrigin", &Image::fillOrigin)
      .Field("fillAmount", &Image::fillAmount)
      .Field("preserveAspect", &Image::preserveAspect);
  // Of these, UiLayoutCache compares text, fontSize, fontStyle, horizontalOverflow and
  // lineSpacing. Changing another one, such as alignment or outlineColor, does not by itself cause
  // a new layout pass.
  GraphicFields(r.Add<Text>("Text"))
      .Field("text", &Text::text)
      .Field("fontSize", &Text::fontSize)
      .Field("fontStyle", &Text::fontStyle)
      .Field("alignment", &Text::alignment)
      .Field("horizontalOverflow", &Text::horizontalOverflow)
      .Field("verticalOverflow", &Text::verticalOverflow)
      .Field("resizeTextForBestFit", &Text::resizeTextForBestFit)
      .Field("resizeTextMinSize", &Text::resizeTextMinSize)
      .Field("resizeTextMaxSize", &Text::resizeTextMaxSize)
      .Field("lineSpacing", &Text::lineSpacing)
      .Field("outlineColor", &Text::outlineColor)
      .Field("outlineWidth", &Text::outlineWidth);
  SelectableFields(r.Add<Button>("Button")).Field("onClick", &Button::onClick);
  SelectableFields(r.Add<InputField>("InputField"))
      .Field("textComponent", &InputField::textComponent)
      .Field("placeholder", &InputField::placeholder)
      .Field("text", &InputField::text)
      .Field("characterLimit", &InputField::characterLimit)
      .Field("contentType", &InputField::contentType)
      .Field("onValueChanged", &InputField::onValueChanged)
      .Field("onEndEdit", &InputField::onEndEdit);
  SelectableFields(r.Add<Scrollbar>("Scrollbar"))
      .Field("handleRect", &Scrollbar::handleRect)
      .Field("direction", &Scrollbar::direction)
      .Field("value", &Scrollbar::value)
      .Field("size", &Scrollbar::size);
  r.Add<ScrollRect>("ScrollRect")
      .Field("content", &ScrollRect::content)
      .Field("viewport", &ScrollRect::viewport)
      .Field("horizontal", &ScrollRect::horizontal)
      .Field("vertical", &ScrollRect::vertical)
      .Field("scrollSensitivity", &ScrollRect::scrollSensitivity)
      .Field("inertia", &ScrollRect::inertia)
      .Field("decelerationRate", &ScrollRect::decelerationRate)
      .Field("horizontalScrollbar", &ScrollRect::horizontalScrollbar)
      .Field("verticalScrollbar", &ScrollRect::verticalScrollbar);
  r.Add<Joystick>("Joystick")
      .Field("deadZone", &Joystick::deadZone)
      .Field("handleRange", &Joystick::handleRange)
      .Field("handle", &Joystick::handle);
  // Has no fields: its presence and its enabled flag are what the layout cache records of it.
  r.Add<RectMask2D>("RectMask2D");
  r.Add<Panel>("Panel")
      .Field("closeOnEscape", &Panel::closeOnEscape)
      .Field("onClose", &Panel::onClose)
      .Method("Close", &Panel::Close);
  AddLayoutGroup<HorizontalLayoutGroup>("HorizontalLayoutGroup");
  AddLayoutGroup<VerticalLayoutGroup>("VerticalLayoutGroup");
  r.Add<LayoutElement>("LayoutElement")
      .Field("preferredWidth", &LayoutElement::preferredWidth)
      .Field("preferredHeight", &LayoutElement::preferredHeight)
      .Field("ignoreLayout", &LayoutElement::ignoreLayout);
  r.Add<ContentSizeFitter>("ContentSizeFitter")
      .Field("horizontalFit", &ContentSizeFitter::horizontalFit)
      .Field("verticalFit", &ContentSizeFitter::verticalFit);
}

}  // namespace ra
