#pragma once
// A texture: pixels on the CPU, rows stored bottom row first (texture coordinate v = 0 is the
// bottom, as in GL), uploaded to the GPU by the backend on first use and after Apply().
//
// Screen capture: Texture2D shot(Screen::width(), Screen::height(), TextureFormat::RGB24);
// shot.ReadPixels({0, 0, w, h}, 0, 0); shot.Apply(); auto png = shot.EncodeToPNG();
// ReadPixels reads what the renderer has drawn so far this frame (wait for the end of the
// frame for a complete picture); a headless run reads black.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Color.h"
#include "platform/render/GpuResource.h"
#include "platform/render/Rect.h"

namespace ra {

enum class TextureFormat { RGB24, RGBA32 };
enum class FilterMode { Point, Bilinear };
enum class TextureWrapMode { Repeat, Clamp };

class Texture2D {
 public:
  // Black (transparent black for RGBA32).
  Texture2D(int width, int height, TextureFormat format = TextureFormat::RGBA32,
            bool mipChain = false);

  // Decodes a PNG or JPEG file. Null with `error` set ("cannot read ...: reason") on failure.
  static std::shared_ptr<Texture2D> Load(const std::filesystem::path& file, std::string& error);
  // Like Load, but each file is decoded once and shared. Thread-safe (content checks run on
  // the scene-loading thread).
  static std::shared_ptr<Texture2D> LoadShared(const std::filesystem::path& file,
                                               std::string& error);

  // Replaces size and pixels with a decoded PNG or JPEG (RGBA32 afterwards). False, with the
  // texture unchanged, when the bytes are not an image.
  bool LoadImage(const std::vector<std::uint8_t>& bytes, std::string* error = nullptr);
  // PNG of the pixels, top row first as image files expect. RGB24 gives a 24-bit PNG.
  std::vector<std::uint8_t> EncodeToPNG() const;

  int width() const { return width_; }
  int height() const { return height_; }
  TextureFormat format() const { return format_; }
  bool mipChain() const { return mipChain_; }
  int bytesPerPixel() const { return format_ == TextureFormat::RGB24 ? 3 : 4; }
  const std::vector<std::uint8_t>& rawData() const { return pixels_; }
  std::vector<std::uint8_t>& rawData() { return pixels_; }

  // (0, 0) is the bottom-left pixel; out-of-range coordinates are clamped.
  Color GetPixel(int x, int y) const;
  void SetPixel(int x, int y, Color c);
  // Copies a rectangle of the screen into the texture at (destX, destY), clipped to both.
  void ReadPixels(Rect source, int destX, int destY);
  // Hands changed pixels to the GPU at its next use.
  void Apply() { gpu_.MarkChanged(); }

  FilterMode filterMode = FilterMode::Bilinear;
  TextureWrapMode wrapMode = TextureWrapMode::Repeat;
  const GpuResource& gpu() const { return gpu_; }

 private:
  int width_, height_;
  TextureFormat format_;
  bool mipChain_;
  std::vector<std::uint8_t> pixels_;
  GpuResource gpu_;
};

}  // namespace ra
