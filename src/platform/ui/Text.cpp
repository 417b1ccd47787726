/*
 * Turns a label's string into quads in the element's own space, y up. FittedSize settles the font
 * size, UiFont breaks the text into lines at that size, and Populate places the lines by alignment
 * and draws the marks a text field left in edit_. The preferred sizes come from the same font
 * measurements, so a layout pass can ask for them without drawing. Line records point into `text`,
 * so the string must stay unchanged while Populate runs.
 */
#include "platform/ui/Text.h"

#include <algorithm>
#include <optional>

#include "platform/ui/RectTransform.h"
#include "platform/ui/UiGeometry.h"

namespace ra {

namespace {

// 0 left/top, 0.5 centre, 1 right/bottom.
float HorizontalShare(TextAnchor a) { return static_cast<float>(static_cast<int>(a) % 3) * 0.5f; }
// TextAnchor runs row by row, three to a row: LowerCenter is 7, so 7 % 3 = 1 gives 0.5 across and
// 7 / 3 = 2 gives 1 down. Reordering the enum breaks both shares.
float VerticalShare(TextAnchor a) { return static_cast<float>(static_cast<int>(a) / 3) * 0.5f; }

}  // namespace

// A wrap width of 0 turns wrapping off, so only explicit line breaks count. Best fit plays no
// part: fontSize is measured.
float Text::preferredWidth() const {
  return UiFont::Get().Measure(text, fontStyle, static_cast<float>(fontSize), 0, lineSpacing).x;
}

float Text::preferredHeight() const {
  const RectTransform* rt = rectTransform();
  // A rect with no width yet gives 0, which measures the text unwrapped.
  const float wrap = horizontalOverflow == HorizontalWrapMode::Wrap && rt ? rt->rect().width : 0;
  return UiFont::Get().Measure(text, fontStyle, static_cast<float>(fontSize), wrap, lineSpacing).y;
}

// Binary search over whole sizes, relying on larger text never fitting where smaller text does
// not.
float Text::FittedSize(const Rect& rect) const {
  if (!resizeTextForBestFit) return static_cast<float>(fontSize);
  const UiFont& font = UiFont::Get();
  const bool wrap = horizontalOverflow == HorizontalWrapMode::Wrap;
  auto fits = [&](int size) {
    const Vector2 m =
        font.Measure(text, fontStyle, static_cast<float>(size), wrap ? rect.width : 0, lineSpacing);
    // The small slack keeps rounding from rejecting text whose box was sized exactly to it.
    return m.x <= rect.width + 0.01f && m.y <= rect.height + 0.01f;
  };
  // A minimum set above the maximum is lowered to it, so the range is never inverted.
  int lo = std::min(resizeTextMinSize, resizeTextMaxSize), hi = resizeTextMaxSize;
  // Text too big even at the smallest size is drawn at that size anyway.
  if (!fits(lo)) return static_cast<float>(lo);
  while (lo < hi) {  // the largest size that fits
    // Rounds up so the search ends: with lo 24 and hi 25, mid is 25; rounding down would give 24
    // and leave lo where it was.
    const int mid = (lo + hi + 1) / 2;
    if (fits(mid))
      lo = mid;
    else
      hi = mid - 1;
  }
  return static_cast<float>(lo);
}

void Text::Populate(UiGeometry& g, const Rect& rect) {
  const float size = FittedSize(rect);
  if (size <= 0) return;
  const UiFont& font = UiFont::Get();
  const float wrap = horizontalOverflow == HorizontalWrapMode::Wrap ? rect.width : 0;
  auto lines = font.Lines(text, fontStyle, size, wrap);
  const float lineHeight = size * lineSpacing;
  if (verticalOverflow == VerticalWrapMode::Truncate) {
    // Whole lines only: height 50 with lines of 20 gives 2.5, cut to 2.
    const auto fit = static_cast<std::size_t>(std::max(1.0f, (rect.height + 0.01f) / lineHeight));
    if (lines.size() > fit) lines.resize(fit);
  }
  const float block = static_cast<float>(lines.size()) * lineHeight;
  // Top edge of the block of lines. A block of 40 in a rect of 100, aligned to the middle, starts
  // 30 below the rect's top; a block taller than the rect makes the difference negative and rises
  // above it.
  const float top = rect.yMax() - (rect.height - block) * VerticalShare(alignment);
  const Color c = drawColor();
  // The x of byte offset `at` on line l, which runs on to `limit` with the blanks the line
  // break swallowed; nothing when the offset lies on another line.
  const auto xOf = [&](const UiFont::Line& l, const char* limit, float x,
                       int at) -> std::optional<float> {
    if (at < 0 || at > static_cast<int>(text.size())) return std::nullopt;
    const char* p = text.data() + at;
    if (p < l.begin || p > limit) return std::nullopt;
    return x + font.Width(l.begin, p, fontStyle, size);
  };
  // Fills the part of [begin, end) that lies on line l, `height` tall from `bottom` up.
  const auto span = [&](const UiFont::Line& l, float x, int begin, int end, float bottom,
                        float height, Color color) {
    // Offsets are clamped to the text, so marks reaching past its end cannot form pointers outside
    // it.
    const int n = static_cast<int>(text.size());
    const char* first = std::max<const char*>(text.data() + std::clamp(begin, 0, n), l.begin);
    const char* last = std::min<const char*>(text.data() + std::clamp(end, 0, n), l.end);
    // Empty ranges and ranges on other lines end here.
    if (first >= last) return;
    const float x0 = x + font.Width(l.begin, first, fontStyle, size);
    const float x1 = x + font.Width(l.begin, last, fontStyle, size);
    g.Fill({x0, bottom, x1 - x0, height}, color);
  };
  const Color selection{0.2f, 0.45f, 0.95f, 0.45f * c.a};
  bool caretDrawn = false;  // a caret at a wrap belongs to the line it ends
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const auto& l = lines[i];
    const float x = rect.xMin() + (rect.width - l.width) * HorizontalShare(alignment);
    const float y = top - static_cast<float>(i) * lineHeight;
    // Drawn before the glyphs so the highlight lies behind them.
    span(l, x, edit_.selectionBegin, edit_.selectionEnd, y - size, size, selection);
    if (outlineWidth > 0) {
      // The outline takes on the text's alpha, so both fade together.
      const Color o{outlineColor.r, outlineColor.g, outlineColor.b, outlineColor.a * c.a};
      const float w = outlineWidth;
      for (const Vector2 d : {Vector2{-w, 0}, Vector2{w, 0}, Vector2{0, -w}, Vector2{0, w},
                              Vector2{-w, -w}, Vector2{w, -w}, Vector2{-w, w}, Vector2{w, w}})
        g.TextLine({x + d.x, y + d.y}, l.begin, l.end, fontStyle, size, o);
    }
    g.TextLine({x, y}, l.begin, l.end, fontStyle, size, c);
    span(l, x, edit_.compositionBegin, edit_.compositionEnd, y - size - 1, 1.5f, c);
    const char* limit = i + 1 < lines.size() ? lines[i + 1].begin : text.data() + text.size();
    // One line's limit can equal the next line's begin, so an offset there matches both;
    // caretDrawn lets the first win.
    if (auto cx = xOf(l, limit, x, edit_.caret); cx && !caretDrawn) {
      g.Fill({*cx + 1, y - size, 2, size}, c);
      caretDrawn = true;
    }
  }
}

}  // namespace ra
