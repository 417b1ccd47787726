/*
 * Bakes the glyph atlas at the first call of Get, then answers where text breaks, how wide a run
 * is and how large a block becomes. Measure builds on Lines, and Lines on Width, so a measured
 * block has the same breaks as a drawn one. The returned lines hold pointers into the caller's
 * characters and are valid only as long as those are.
 */
#include "platform/ui/UiFont.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "platform/engine/Debug.h"

namespace ra {

namespace {

constexpr float kBakedSize = 48.0f;  // atlas pixels per em; drawn sizes scale from it
constexpr const char* kRegular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// Latin with its extensions, Greek, Cyrillic and general punctuation: player names come from
// a social network and may use any of them.
const ImWchar kRanges[] = {0x0020, 0x024F, 0x0370, 0x03FF, 0x0400, 0x04FF, 0x2000, 0x206F, 0};

// Steps over one UTF-8 character, by at least one byte, so a caller that loops on it makes
// progress even when the decoder reports no length.
const char* NextChar(const char* s, const char* end) {
  unsigned int c = 0;
  const int n = ImTextCharFromUtf8(&c, s, end);
  return s + std::max(n, 1);
}

}  // namespace

UiFont& UiFont::Get() {
  static UiFont font;
  return font;
}

// The order matters: fonts are added first, Build then packs them, and only after that are the
// pixels and the white pixel's position available to copy.
UiFont::UiFont()
    : atlas_(std::make_unique<ImFontAtlas>()), shared_(std::make_unique<ImDrawListSharedData>()) {
  ImFontConfig config;
  config.OversampleH = 2;
  config.OversampleV = 2;
  // Unsnapped advances keep their fractions, so widths scale evenly to sizes other than the baked
  // one.
  config.PixelSnapH = false;
  atlas_->TexGlyphPadding = 2;  // room for the smaller mipmaps
  // ImGui asserts on a font file it cannot open, so the path is checked first.
  if (std::filesystem::exists(kRegular))
    regular_ = atlas_->AddFontFromFileTTF(kRegular, kBakedSize, &config, kRanges);
  if (regular_ && std::filesystem::exists(kBold))
    bold_ = atlas_->AddFontFromFileTTF(kBold, kBakedSize, &config, kRanges);
  if (!regular_) {
    Debug::LogError(std::string("UiFont: ") + kRegular +
                    " is missing; install fonts-dejavu-core (scripts/install-deps). Using a "
                    "plain built-in font");
    ImFontConfig plain;
    plain.SizePixels = 13.0f;
    regular_ = atlas_->AddFontDefault(&plain);
  }
  // Gives font() a face for both styles when there is no bold file.
  if (!bold_) bold_ = regular_;
  atlas_->Build();

  unsigned char* pixels = nullptr;
  int w = 0, h = 0;
  atlas_->GetTexDataAsRGBA32(&pixels, &w, &h);
  texture_ = std::make_unique<Texture2D>(w, h, TextureFormat::RGBA32, true);
  // The atlas owns `pixels`, so they are copied, four bytes each. The cast comes first so that the
  // product is computed in size_t rather than int.
  std::memcpy(texture_->rawData().data(), pixels, static_cast<std::size_t>(w) * h * 4);
  texture_->wrapMode = TextureWrapMode::Clamp;
  // The texture id is the Texture2D pointer itself, the same form UiGeometry::Quad pushes for
  // images.
  atlas_->SetTexID(static_cast<ImTextureID>(texture_.get()));

  // An ImGui context normally supplies this data; filling it here lets draw lists work from this
  // font alone.
  shared_->Font = regular_;
  shared_->FontSize = regular_->FontSize;
  shared_->TexUvWhitePixel = atlas_->TexUvWhitePixel;
  shared_->TexUvLines = atlas_->TexUvLines;
  // Lets a list with 16-bit indices hold more than 65536 vertices.
  shared_->InitialFlags = ImDrawListFlags_AllowVtxOffset;
  shared_->ClipRectFullscreen = ImVec4(-1e9f, -1e9f, 1e9f, 1e9f);
  shared_->SetCircleTessellationMaxError(0.3f);
}

// Defined here because the unique_ptr members need the complete ImGui types to delete them.
UiFont::~UiFont() = default;

ImFont* UiFont::font(FontStyle style) const { return style == FontStyle::Bold ? bold_ : regular_; }

float UiFont::Width(const char* begin, const char* end, FontStyle style, float size) const {
  return font(style)->CalcTextSizeA(size, 1e9f, 0.0f, begin, end).x;
}

std::vector<UiFont::Line> UiFont::Lines(std::string_view text, FontStyle style, float size,
                                        float wrapWidth) const {
  std::vector<Line> lines;
  ImFont* f = font(style);
  // Word wrapping takes a factor relative to the baked size: 24 on a 48 pixel font is 0.5.
  const float scale = size / f->FontSize;
  const char* s = text.data();
  const char* const end = text.data() + text.size();
  while (true) {
    const char* lineEnd =
        static_cast<const char*>(std::memchr(s, '\n', static_cast<std::size_t>(end - s)));
    if (!lineEnd) lineEnd = end;
    // Break the paragraph [s, lineEnd) into lines no wider than wrapWidth.
    const char* p = s;
    // The body runs once even for an empty paragraph, so empty text gives one line and "a\n" gives
    // two.
    do {
      const char* cut = lineEnd;
      if (wrapWidth > 0 && p < lineEnd) {
        cut = f->CalcWordWrapPositionA(scale, p, lineEnd, wrapWidth);
        if (cut <= p) cut = NextChar(p, lineEnd);  // a word wider than the box still shows
      }
      // Trailing blanks and the '\r' of a Windows line break are left out of the width, so they
      // don't shift centred or right-aligned text.
      const char* visibleEnd = cut;
      while (visibleEnd > p && (visibleEnd[-1] == ' ' || visibleEnd[-1] == '\r')) --visibleEnd;
      lines.push_back({p, visibleEnd, Width(p, visibleEnd, style, size)});
      p = cut;
      while (p < lineEnd && *p == ' ') ++p;  // a wrapped line does not start with spaces
    } while (p < lineEnd);
    if (lineEnd == end) break;
    s = lineEnd + 1;
  }
  return lines;
}

Vector2 UiFont::Measure(std::string_view text, FontStyle style, float size, float wrapWidth,
                        float lineSpacing) const {
  const auto lines = Lines(text, style, size, wrapWidth);
  float w = 0;
  for (const Line& l : lines) w = std::max(w, l.width);
  // Empty lines count towards the height: "a\n" at size 14 and spacing 1 is 28 tall.
  return {w, static_cast<float>(lines.size()) * size * lineSpacing};
}

}  // namespace ra
