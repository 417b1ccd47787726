#pragma once
// The UI's font: DejaVu Sans (regular and bold) baked once into a Dear ImGui font atlas,
// shared by every canvas. Text is drawn from the atlas at any size (glyphs are scaled), and
// measured here the same way it is drawn, so layout and drawing agree. Building the atlas is
// CPU work only; headless runs measure text too.
//
// Falls back to ImGui's built-in font (with an error logged once) when the DejaVu files are
// missing, so text never stops the game.

#include <memory>
#include <string_view>
#include <vector>

#include "platform/engine/Vector.h"
#include "platform/render/Texture2D.h"

struct ImFont;
struct ImFontAtlas;
struct ImDrawListSharedData;

namespace ra {

enum class FontStyle { Normal, Bold };

class UiFont {
 public:
  static UiFont& Get();
  ~UiFont();

  ImFont* font(FontStyle style) const;
  // The atlas as a texture; its UVs follow the atlas (v = 0 is the top row).
  Texture2D* texture() const { return texture_.get(); }
  ImDrawListSharedData& shared() const { return *shared_; }

  struct Line {
    const char* begin;
    const char* end;
    float width;
  };
  // The lines `text` breaks into at `size` (canvas units): at line breaks, and at word
  // boundaries to stay within wrapWidth when it is positive.
  std::vector<Line> Lines(std::string_view text, FontStyle style, float size,
                          float wrapWidth) const;
  float Width(const char* begin, const char* end, FontStyle style, float size) const;
  // Width of the widest line and height of all lines (lineSpacing times size each).
  Vector2 Measure(std::string_view text, FontStyle style, float size, float wrapWidth,
                  float lineSpacing = 1.0f) const;

 private:
  UiFont();
  std::unique_ptr<ImFontAtlas> atlas_;
  std::unique_ptr<ImDrawListSharedData> shared_;
  std::unique_ptr<Texture2D> texture_;
  ImFont* regular_ = nullptr;
  ImFont* bold_ = nullptr;
};

}  // namespace ra
