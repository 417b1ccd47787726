#include "platform/render/Screenshot.h"

#include <fstream>

#include "platform/engine/Debug.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/Screen.h"
#include "platform/render/Texture2D.h"

namespace ra {

bool SaveScreenshot(const std::filesystem::path& file) {
  RenderBackend* backend = RenderBackend::active();
  if (!backend || !backend->drawsPixels()) {
    Debug::LogError(
        "screenshot: nothing was drawn to capture; a screenshot needs a window "
        "(leave out --headless; without a display use xvfb-run)");
    return false;
  }
  const int w = Screen::width(), h = Screen::height();
  Texture2D shot(w, h, TextureFormat::RGB24);
  shot.ReadPixels({0, 0, static_cast<float>(w), static_cast<float>(h)}, 0, 0);
  const auto png = shot.EncodeToPNG();
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  if (!out) {
    Debug::LogError("screenshot: cannot write " + file.string() +
                    "; check that its folder exists and is writable");
    return false;
  }
  return true;
}

}  // namespace ra
