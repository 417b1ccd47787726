/*
 * Keeps an image as bytes in memory and moves it between files, colours and the screen. Load reads
 * a file and hands its bytes to LoadImage, while LoadShared puts a process-wide cache, guarded by
 * a mutex, in front of Load. Image files and this class order rows oppositely, so decoding and
 * encoding both flip. Pixel writes change only the memory copy; Apply must follow before the GPU
 * sees them, though LoadImage marks the change itself.
 */
#include "platform/render/Texture2D.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>

#include "platform/engine/Mathf.h"
#include "platform/render/RenderBackend.h"

namespace ra {

namespace {

// Clamping first makes out-of-range values saturate instead of wrapping in the byte: 1.5 gives 255
// and -0.2 gives 0.
std::uint8_t ToByte(float v) {
  return static_cast<std::uint8_t>(Mathf::RoundToInt(Mathf::Clamp01(v) * 255.0f));
}

}  // namespace

// Sizes below 1 are raised to 1, so a new texture has at least one pixel. The buffer size is
// computed from the width, height and format members, which must therefore stay declared before
// pixels_.
Texture2D::Texture2D(int width, int height, TextureFormat format, bool mipChain)
    : width_(std::max(1, width)),
      height_(std::max(1, height)),
      format_(format),
      mipChain_(mipChain),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) *
                  static_cast<std::size_t>(bytesPerPixel()),
              0) {}

std::shared_ptr<Texture2D> Texture2D::Load(const std::filesystem::path& file, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = "cannot read " + file.string() + ": no such file";
    return nullptr;
  }
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
  // The 1 by 1 size is a placeholder that LoadImage replaces.
  auto tex = std::make_shared<Texture2D>(1, 1);
  std::string reason;
  if (!tex->LoadImage(bytes, &reason)) {
    error = "cannot read " + file.string() + ": " + reason;
    return nullptr;
  }
  return tex;
}

std::shared_ptr<Texture2D> Texture2D::LoadShared(const std::filesystem::path& file,
                                                 std::string& error) {
  static std::mutex mutex;
  static std::map<std::filesystem::path, std::shared_ptr<Texture2D>> cache;
  // Normalising the text of the path lets "a/../b.png" and "b.png" share one entry.
  const std::filesystem::path key = file.lexically_normal();
  {
    std::lock_guard lock(mutex);
    if (auto it = cache.find(key); it != cache.end()) return it->second;
  }
  // Decoded outside the lock: a scene loading in the background decodes its images while
  // the main thread may need one of its own. Two threads decoding one file keep the first.
  auto tex = Load(key, error);
  // Failures are not cached, so a later call tries the file again.
  if (!tex) return nullptr;
  std::lock_guard lock(mutex);
  // emplace leaves an existing entry alone, so a thread that finishes second drops its own decode
  // and returns the first one's texture.
  return cache.emplace(key, tex).first->second;
}

bool Texture2D::LoadImage(const std::vector<std::uint8_t>& bytes, std::string* error) {
  int w = 0, h = 0, channels = 0;
  // The final 4 asks for four channels whatever the file holds, which is why the row size below is
  // w * 4 and channels goes unused.
  stbi_uc* data =
      stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels, 4);
  if (!data) {
    if (error) *error = std::string("not a PNG or JPEG image (") + stbi_failure_reason() + ")";
    return false;
  }
  // Members change only from here on, after decoding has succeeded; that is what leaves the
  // texture as it was on failure.
  width_ = w;
  height_ = h;
  format_ = TextureFormat::RGBA32;
  pixels_.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
  // Image files list the top row first; textures keep the bottom row first.
  const std::size_t row = static_cast<std::size_t>(w) * 4;
  for (int y = 0; y < h; ++y)
    std::memcpy(&pixels_[static_cast<std::size_t>(h - 1 - y) * row],
                data + static_cast<std::size_t>(y) * row, row);
  stbi_image_free(data);
  gpu_.MarkChanged();
  return true;
}

std::vector<std::uint8_t> Texture2D::EncodeToPNG() const {
  const int bpp = bytesPerPixel();
  const std::size_t row = static_cast<std::size_t>(width_) * static_cast<std::size_t>(bpp);
  std::vector<std::uint8_t> flipped(pixels_.size());
  for (int y = 0; y < height_; ++y)
    std::memcpy(&flipped[static_cast<std::size_t>(height_ - 1 - y) * row],
                &pixels_[static_cast<std::size_t>(y) * row], row);
  std::vector<std::uint8_t> out;
  stbi_write_png_to_func(
      [](void* context, void* data, int size) {
        auto* o = static_cast<std::vector<std::uint8_t>*>(context);
        auto* bytes = static_cast<std::uint8_t*>(data);
        // Appending keeps the result right however many pieces the encoder delivers.
        o->insert(o->end(), bytes, bytes + size);
      },
      &out, width_, height_, bpp, flipped.data(), static_cast<int>(row));
  return out;
}

Color Texture2D::GetPixel(int x, int y) const {
  x = Mathf::Clamp(x, 0, width_ - 1);
  y = Mathf::Clamp(y, 0, height_ - 1);
  const int bpp = bytesPerPixel();
  // In an RGB24 texture 10 pixels wide, pixel (2, 1) starts at byte (1 * 10 + 2) * 3 = 36.
  const std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * bpp];
  return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, bpp == 4 ? p[3] / 255.0f : 1.0f};
}

void Texture2D::SetPixel(int x, int y, Color c) {
  // Unlike GetPixel, which clamps, a write outside the texture is dropped, so edge pixels are not
  // overwritten.
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  const int bpp = bytesPerPixel();
  std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * bpp];
  p[0] = ToByte(c.r);
  p[1] = ToByte(c.g);
  p[2] = ToByte(c.b);
  if (bpp == 4) p[3] = ToByte(c.a);
}

void Texture2D::ReadPixels(Rect source, int destX, int destY) {
  const int sx = Mathf::RoundToInt(source.x), sy = Mathf::RoundToInt(source.y);
  int w = Mathf::RoundToInt(source.width), h = Mathf::RoundToInt(source.height);
  // Trims at the right and top edges: 100 columns placed at destX 30 in a texture 120 wide become
  // 90.
  w = std::min(w, width_ - destX);
  h = std::min(h, height_ - destY);
  if (w <= 0 || h <= 0 || destX < 0 || destY < 0) return;
  // Starts as zeros, so without an active backend the copied area turns black.
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4, 0);
  RenderBackend* backend = RenderBackend::active();
  if (backend) backend->ReadPixels(sx, sy, w, h, rgba);
  const int bpp = bytesPerPixel();
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const std::uint8_t* s = &rgba[(static_cast<std::size_t>(y) * w + x) * 4];
      std::uint8_t* d =
          &pixels_[(static_cast<std::size_t>(destY + y) * width_ + (destX + x)) * bpp];
      d[0] = s[0];
      d[1] = s[1];
      d[2] = s[2];
      if (bpp == 4) d[3] = 255;  // the screen is opaque
    }
}

}  // namespace ra
