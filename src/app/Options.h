#pragma once
// The command line:
//   robot-arena [--profile NAME] [--data-dir DIR] [--config FILE] [--content-dir DIR]
//               [--headless] [--frames N | --seconds S] [--seed N] [--autoplay]
//               [--autoplay-report FILE] [--autoplay-policy bot|idle] [--screenshot FILE]
//               [--log FILE] [--scene NAME]
//               [--rooms HOST:PORT] [--multiplayer random|create|join=CODE]
//               [--online-report FILE] [--online-drive SECONDS]
//               [--services URL] [--social] [--befriend ID]
//   robot-arena prefs [--profile NAME] [--data-dir DIR] [--set KEY=VALUE ...]
//   robot-arena whoami [--profile NAME] [--data-dir DIR] [--config FILE] [--services URL]
//   robot-arena levels

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/OnlinePlay.h"

namespace ra::app {

struct Options {
  enum class Command { Play, Prefs, Levels, WhoAmI, Help };
  Command command = Command::Play;

  std::string profile = "default";
  std::optional<std::filesystem::path> dataDir;
  std::optional<std::filesystem::path> configFile;
  std::optional<std::filesystem::path> contentDir;
  bool headless = false;
  std::optional<long long> frames;
  std::optional<double> seconds;
  std::optional<unsigned> seed;
  bool autoplay = false;
  std::optional<std::filesystem::path> autoplayReport;  // one line per attempt of the bot
  // How the autoplay bot plays: as a player who fights and shops, or as one who only presses
  // the menu's and the result's buttons and leaves the robot to itself.
  bool autoplayIdle = false;
  std::optional<std::filesystem::path> screenshot;
  std::optional<std::filesystem::path> logFile;
  // A scene of the build list to start in instead of the loading screen and the main scene
  // ("showcase"; any letter case).
  std::optional<std::string> scene;
  // The room service, instead of the build settings' address.
  std::optional<std::string> roomsHost;
  std::optional<int> roomsPort;
  // How the autoplay bot plays online (Join with multiplayerCode).
  OnlinePlay multiplayer = OnlinePlay::None;
  std::string multiplayerCode;
  std::optional<std::filesystem::path> onlineReport;  // one line per frame of the online match
  std::optional<double> onlineDrive;  // seconds the bot drives a circle instead of fighting
  std::vector<std::pair<std::string, std::string>> sets;  // prefs --set KEY=VALUE
  // The online services ("http://host:port"), instead of the build settings' address.
  std::optional<std::string> servicesUrl;
  // A headless run signs in and plays online like a windowed one (paced to the wall clock).
  bool social = false;
  // With --autoplay --social: the player the bot befriends (and invites, with --multiplayer).
  std::string befriend;

  // A windowed game is always online; a headless one with --social.
  bool Online() const { return !headless || social; }

  // True when --frames or --seconds end the run.
  bool HasLimit() const { return frames || seconds; }
  // True once `framesRun` frames or `secondsRun` seconds of wall time used up the limit.
  bool LimitReached(long long framesRun, double secondsRun) const {
    return (frames && framesRun >= *frames) || (seconds && secondsRun + 1e-9 >= *seconds);
  }

  // The player's data folder: --data-dir, else $XDG_DATA_HOME/robot-arena/<profile>
  // (XDG_DATA_HOME defaulting to ~/.local/share).
  std::filesystem::path ResolvedDataDir() const;
};

// Parses argv; on a bad command line returns nullopt and writes the reason to `error`.
std::optional<Options> ParseOptions(int argc, const char* const* argv, std::string& error);
const char* UsageText();

}  // namespace ra::app
