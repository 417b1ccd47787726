#pragma once
// Registers the UI components and their fields with the content registry, so scenes and
// templates can declare them. Call once during start-up, before content loads. Enum fields
// take the enumerator's name; references name objects by path.
//
//   RectTransform        anchorMin, anchorMax, anchoredPosition, sizeDelta, pivot
//   Canvas               renderMode ("ScreenSpaceOverlay", "ScreenSpaceCamera",
//                        "WorldSpace"), worldCamera, planeDistance, sortingOrder
//   CanvasScaler         uiScaleMode ("ConstantPixelSize", "ScaleWithScreenSize"),
//                        scaleFactor, referenceResolution, matchWidthOrHeight,
//                        screenMatchMode ("MatchWidthOrHeight", "Expand")
//   Image                color, raycastTarget, sprite, imageType (the field `type`:
//                        "Simple", "Sliced", "Filled"),
//                        fillMethod ("Horizontal", "Vertical"), fillOrigin, fillAmount,
//                        preserveAspect
//   Text                 color, raycastTarget, text, fontSize, fontStyle ("Normal", "Bold"),
//                        alignment ("UpperLeft" ... "LowerRight"), horizontalOverflow
//                        ("Wrap", "Overflow"), verticalOverflow ("Truncate", "Overflow"),
//                        resizeTextForBestFit, resizeTextMinSize, resizeTextMaxSize,
//                        lineSpacing
//   Button               interactable, targetGraphic, colors, onClick
//   InputField           interactable, targetGraphic, colors, textComponent, placeholder,
//                        text, characterLimit, contentType ("Standard", "IntegerNumber",
//                        "Alphanumeric"), onValueChanged, onEndEdit
//   Scrollbar            interactable, targetGraphic, colors, handleRect, direction
//                        ("LeftToRight", "RightToLeft", "BottomToTop", "TopToBottom"), value,
//                        size
//   ScrollRect           content, viewport, horizontal, vertical, scrollSensitivity,
//                        inertia, decelerationRate, horizontalScrollbar, verticalScrollbar
//   Joystick             deadZone, handleRange, handle
//   RectMask2D           (none)
//   Panel                closeOnEscape, onClose; wireable Close
//   HorizontalLayoutGroup, VerticalLayoutGroup
//                        padding, spacing, childAlignment, childControlWidth,
//                        childControlHeight, childForceExpandWidth, childForceExpandHeight
//   LayoutElement        preferredWidth, preferredHeight, ignoreLayout
//   ContentSizeFitter    horizontalFit, verticalFit ("Unconstrained", "PreferredSize")
//
// Every UI component gives its object a RectTransform as it wakes, and a reference to a rect
// gives the object named one; a bare container with none of these components declares
// {"type": "RectTransform"} so that its children are laid out. Every behaviour here also
// takes "enabled". colors is {"normalColor", "highlightedColor",
// "pressedColor", "selectedColor", "disabledColor", "colorMultiplier"} (each optional); padding is
// {"left", "right", "top", "bottom"}.

namespace ra {

void RegisterUiComponents();

}  // namespace ra
