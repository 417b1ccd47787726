#include "platform/ui/Text.h"

#include <algorithm>

#include "platform/ui/RectTransform.h"
#include "platform/ui/UiGeometry.h"

namespace ra {

namespace {

// 0 left/top, 0.5 centre, 1 right/bottom.
float HorizontalShare(TextAnchor a) { return static_cast<float>(static_cast<int>(a) % 3) * 0.5f; }
float VerticalShare(TextAnchor a) { return static_cast<float>(static_cast<int>(a) / 3) * 0.5f; }

}  // namespace

float Text::preferredWidth() const {
  return UiFont::Get().Measure(text, fontStyle, static_cast<float>(fontSize), 0, lineSpacing).x;
}

float Text::preferredHeight() const {
  const RectTransform* rt = rectTransform();
  const float wrap = horizontalOverflow == HorizontalWrapMode::Wrap && rt ? rt->rect().width : 0;
  return UiFont::Get().Measure(text, fontStyle, static_cast<float>(fontSize), wrap, lineSpacing).y;
}

float Text::FittedSize(const Rect& rect) const {
  if (!resizeTextForBestFit) return static_cast<float>(fontSize);
  const UiFont& font = UiFont::Get();
  const bool wrap = horizontalOverflow == HorizontalWrapMode::Wrap;
  auto fits = [&](int size) {
    const Vector2 m =
        font.Measure(text, fontStyle, static_cast<float>(size), wrap ? rect.width : 0, lineSpacing);
    return m.x <= rect.width + 0.01f && m.y <= rect.height + 0.01f;
  };
  int lo = std::min(resizeTextMinSize, resizeTextMaxSize), hi = resizeTextMaxSize;
  if (!fits(lo)) return static_cast<float>(lo);
  while (lo < hi) {  // the largest size that fits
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
    const auto fit = static_cast<std::size_t>(std::max(1.0f, (rect.height + 0.01f) / lineHeight));
    if (lines.size() > fit) lines.resize(fit);
  }
  const float block = static_cast<float>(lines.size()) * lineHeight;
  const float top = rect.yMax() - (rect.height - block) * VerticalShare(alignment);
  const Color c = drawColor();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const auto& l = lines[i];
    const float x = rect.xMin() + (rect.width - l.width) * HorizontalShare(alignment);
    const float y = top - static_cast<float>(i) * lineHeight;
    g.TextLine({x, y}, l.begin, l.end, fontStyle, size, c);
    if (caret_ && i + 1 == lines.size()) g.Fill({x + l.width + 1, y - size, 2, size}, c);
  }
}

}  // namespace ra
