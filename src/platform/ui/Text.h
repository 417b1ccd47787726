#pragma once
// A text label in the element's rect. fontSize is in canvas units. Lines break at '\n' and,
// with horizontalOverflow Wrap, at word boundaries to fit the rect's width; with
// verticalOverflow Truncate, lines below the rect are not drawn (the first line always is).
// resizeTextForBestFit picks the largest size from resizeTextMinSize to resizeTextMaxSize
// at which the text fits the rect.

#include <string>

#include "platform/engine/Vector.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/UiFont.h"

namespace ra {

enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };

class Text : public Graphic {
 public:
  std::string text;
  int fontSize = 14;
  FontStyle fontStyle = FontStyle::Normal;
  TextAnchor alignment = TextAnchor::UpperLeft;
  HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
  VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
  bool resizeTextForBestFit = false;
  int resizeTextMinSize = 10;
  int resizeTextMaxSize = 40;
  float lineSpacing = 1.0f;
  // An outline of this colour, outlineWidth canvas units thick, drawn behind the glyphs (as
  // eight offset copies), so digits read on a background of their own colour; 0: none.
  Color outlineColor{0, 0, 0, 1};
  float outlineWidth = 0;

  // Size the text would take unwrapped (width) and wrapped to the current rect (height).
  float preferredWidth() const;
  float preferredHeight() const;

  void Populate(UiGeometry& geometry, const Rect& rect) override;

 private:
  friend class InputField;
  float FittedSize(const Rect& rect) const;
  // A focused text field's marks, as byte offsets into `text` (-1 / empty ranges: none).
  struct EditMarks {
    int caret = -1;
    int selectionBegin = 0, selectionEnd = 0;
    int compositionBegin = 0, compositionEnd = 0;  // underlined: the input method's draft
  };
  EditMarks edit_;
};

}  // namespace ra
