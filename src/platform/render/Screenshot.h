#pragma once
// Writes what the renderer drew this frame as a 24-bit PNG: call it after Engine::Frame and
// before Window::Swap (after the swap the drawn frame is gone). Logs and returns false when
// nothing was drawn to read (a headless run) or the file cannot be written.

#include <filesystem>

namespace ra {

bool SaveScreenshot(const std::filesystem::path& file);

}  // namespace ra
