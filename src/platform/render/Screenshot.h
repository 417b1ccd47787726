#pragma once
// Screen capture and PNG files, for --screenshot and for sharing a picture of the game.
//
// CaptureScreen reads what the renderer has drawn so far this frame: call it after the
// engine's frame (or from a routine waiting for the end of the frame) and before the window
// swaps, since after the swap the drawn frame is gone.

#include <filesystem>
#include <memory>

#include "platform/render/Texture2D.h"

namespace ra {

// The whole screen as an RGB24 texture. Null, with the reason logged, when nothing draws
// pixels (a headless run).
std::unique_ptr<Texture2D> CaptureScreen();
// Whether `file` can be written, tried before a run so that a bad path fails at once rather
// than after the whole run; leaves no file behind. Logs and returns false when it cannot.
bool CanWritePng(const std::filesystem::path& file);
// Writes `texture` as a PNG file, replacing it. Logs and returns false when it cannot.
bool WritePng(const Texture2D& texture, const std::filesystem::path& file);

}  // namespace ra
