/*
 * Reads the drawn frame back into a texture and writes textures as PNG files. Failures are logged
 * and returned, and both file functions report through CannotWrite, whose constant false becomes
 * their own result.
 */
#include "platform/render/Screenshot.h"

#include <fstream>
#include <system_error>

#include "platform/engine/Debug.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/Screen.h"

namespace ra {

std::unique_ptr<Texture2D> CaptureScreen() {
  RenderBackend* backend = RenderBackend::active();
  // Checked first, as the null backend has no pixels to read.
  if (!backend || !backend->drawsPixels()) {
    Debug::LogError(
        "screen capture: nothing was drawn to capture; it needs a window (leave out "
        "--headless; without a display use xvfb-run)");
    return nullptr;
  }
  const int w = Screen::width(), h = Screen::height();
  auto shot = std::make_unique<Texture2D>(w, h, TextureFormat::RGB24);
  shot->ReadPixels({0, 0, static_cast<float>(w), static_cast<float>(h)}, 0, 0);
  shot->Apply();
  return shot;
}

namespace {
bool CannotWrite(const std::filesystem::path& file) {
  Debug::LogError("cannot write the picture " + file.string() +
                  "; check that its folder exists and is writable");
  return false;
}
}  // namespace

bool CanWritePng(const std::filesystem::path& file) {
  std::error_code ec;
  // Noted before the open below, which creates a missing file; only a file made by this test is
  // removed again.
  const bool existed = std::filesystem::exists(file, ec);
  // Opening for append creates the file if need be and changes nothing in one that is there.
  if (!std::ofstream(file, std::ios::binary | std::ios::app)) return CannotWrite(file);
  if (!existed) std::filesystem::remove(file, ec);
  return true;
}

bool WritePng(const Texture2D& texture, const std::filesystem::path& file) {
  const auto png = texture.EncodeToPNG();
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  // Closing flushes buffered bytes, so a write that fails late still shows in the stream state
  // tested next.
  out.close();
  if (png.empty() || !out) return CannotWrite(file);
  return true;
}

}  // namespace ra
