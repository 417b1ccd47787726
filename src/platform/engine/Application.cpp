/*
 * Keeps the process-wide application settings (frame pacing, focus, data folders, clipboard, quit
 * flag) in one static state that the Application functions read and write; only a focus change is
 * passed on, to the current Engine.
 */
#include "platform/engine/Application.h"

#include <system_error>

#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"

namespace ra {

namespace {
struct AppState {
  int targetFrameRate = -1;
  int frameRateCap = -1;
  bool focused = true;
  bool quit = false;
  std::filesystem::path data = std::filesystem::temp_directory_path() / "robot-arena";
  // Built from data, so it must stay declared after it.
  std::filesystem::path cache = data / "cache";
  std::string clipboardText;
  std::function<std::string()> getClip;
  std::function<void(const std::string&)> setClip;
};
// Created on first use, so it is ready even for calls made during static initialisation.
AppState& A() {
  static AppState s;
  return s;
}
}  // namespace

int Application::targetFrameRate() { return A().targetFrameRate; }
void Application::SetTargetFrameRate(int fps) { A().targetFrameRate = fps; }
int Application::frameRateCap() { return A().frameRateCap; }
// Negative values are all stored as -1, meaning no cap; 0 is kept as a cap.
void Application::SetFrameRateCap(int fps) { A().frameRateCap = fps >= 0 ? fps : -1; }
int Application::framePace() {
  // A cap replaces the target: cap 30 over target 60 gives 30, cap 0 gives 0. With neither set, -1
  // also becomes 0.
  const int fps = A().frameRateCap >= 0 ? A().frameRateCap : A().targetFrameRate;
  return fps > 0 ? fps : 0;
}

bool Application::isFocused() { return A().focused; }
void Application::SetFocused(bool focused) {
  if (A().focused == focused) return;
  // Stored before the broadcast, so listeners that ask isFocused see the new value.
  A().focused = focused;
  if (Engine::HasCurrent()) Engine::Current().BroadcastFocus(focused);
}

const std::filesystem::path& Application::persistentDataPath() { return A().data; }
const std::filesystem::path& Application::temporaryCachePath() { return A().cache; }
void Application::SetDataPath(const std::filesystem::path& dataDir) {
  A().data = dataDir;
  A().cache = dataDir / "cache";
  std::error_code ec;
  // Creates missing parents too, dataDir included. A failure is logged, but the new paths stay
  // set.
  std::filesystem::create_directories(A().cache, ec);
  if (ec)
    Debug::LogError("Application: cannot create the data folder " + A().cache.string() + ": " +
                    ec.message() + "; pass --data-dir with a writable folder");
}

std::string Application::systemCopyBuffer() {
  return A().getClip ? A().getClip() : A().clipboardText;
}
void Application::SetSystemCopyBuffer(const std::string& text) {
  if (A().setClip)
    A().setClip(text);
  else
    A().clipboardText = text;
}
void Application::SetClipboard(std::function<std::string()> get,
                               std::function<void(const std::string&)> set) {
  A().getClip = std::move(get);
  A().setClip = std::move(set);
}

void Application::Quit() { A().quit = true; }
bool Application::quitRequested() { return A().quit; }
void Application::ResetQuit() { A().quit = false; }

}  // namespace ra
