#include "platform/render/Screenshot.h"

#include <fstream>

#include "platform/engine/Debug.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/Screen.h"

namespace ra {

std::unique_ptr<Texture2D> CaptureScreen() {
  RenderBackend* backend = RenderBackend::active();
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

bool WritePng(const Texture2D& texture, const std::filesystem::path& file) {
  const auto png = texture.EncodeToPNG();
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  out.close();
  if (png.empty() || !out) {
    Debug::LogError("cannot write the picture " + file.string() +
                    "; check that its folder exists and is writable");
    return false;
  }
  return true;
}

}  // namespace ra
