#pragma once
// Device-level settings and services: the target frame rate, focus, the player's data and
// cache folders, the clipboard, quitting.

#include <filesystem>
#include <functional>
#include <string>

namespace ra {

class Application {
 public:
  // Frames per second the windowed loop aims for; -1 means the display's rate.
  static int targetFrameRate();
  static void SetTargetFrameRate(int fps);
  // The player's frame rate (a setting): at most that many frames a second, 0 for as many as
  // the machine draws, -1 while the player has made no choice. Negative values set -1.
  static int frameRateCap();
  static void SetFrameRateCap(int fps);
  // Frames per second the windowed loop keeps to, 0 for no pacing: the player's choice once
  // made, else the game's target. The game asks for 60 at its start; a player who picked
  // "No cap" or 120 gets that, not the game's 60.
  static int framePace();

  static bool isFocused();
  // The app shell reports focus changes; behaviours get OnApplicationFocus.
  static void SetFocused(bool focused);

  static const std::filesystem::path& persistentDataPath();
  static const std::filesystem::path& temporaryCachePath();
  // Set once at start-up by the app: the player's data folder; the cache is its "cache" child.
  static void SetDataPath(const std::filesystem::path& dataDir);

  // The system clipboard. Headless runs keep the text in memory; the window installs the
  // real clipboard through SetClipboard.
  static std::string systemCopyBuffer();
  static void SetSystemCopyBuffer(const std::string& text);
  static void SetClipboard(std::function<std::string()> get,
                           std::function<void(const std::string&)> set);

  static void Quit();
  static bool quitRequested();
  static void ResetQuit();
};

}  // namespace ra
