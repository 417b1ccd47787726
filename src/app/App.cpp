#include "app/App.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <system_error>
#include <thread>

#include "app/Autoplay.h"
#include "app/AutoplayRecorder.h"
#include "app/FrameClock.h"
#include "app/OnlineRecorder.h"
#include "app/SocialBot.h"
#include "app/WindowedLoop.h"
#include "game/boot/Boot.h"
#include "game/levels/PrintLevelTable.h"
#include "game/seams/OnlineServices.h"
#include "game/state/SavedProgress.h"
#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/ProfileLock.h"
#include "platform/engine/Strings.h"
#include "platform/install/InstallLayout.h"
#include "platform/network/NetworkClient.h"
#include "platform/network/RoomClient.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Screenshot.h"
#include "platform/render/Window.h"
#include "platform/services/BackendClient.h"
#include "platform/services/Config.h"
#include "platform/services/SocialClient.h"

namespace ra::app {

namespace {

std::atomic<bool> g_interrupted{false};
void OnSignal(int) { g_interrupted = true; }

// Sends the debug log to standard output and, with --log, to a file as well.
class LogSinks {
 public:
  explicit LogSinks(const Options& o) {
    if (o.logFile) {
      file_.open(*o.logFile, std::ios::app);
      if (!file_) std::cerr << "robot-arena: cannot write the log file " << *o.logFile << "\n";
    }
    previous_ = Debug::SetSink([this](LogType t, std::string_view m) {
      Debug::StdoutSink(t, m);
      if (file_)
        file_ << (t == LogType::Error     ? "error: "
                  : t == LogType::Warning ? "warning: "
                                          : "")
              << m << '\n'
              << std::flush;
    });
  }
  ~LogSinks() { Debug::SetSink(std::move(previous_)); }

 private:
  std::ofstream file_;
  Debug::Sink previous_;
};

bool PrepareDataDir(const std::filesystem::path& dir, std::ostream& err) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) {
    err << "robot-arena: cannot create the data folder " << dir << ": " << ec.message()
        << "; pass --data-dir with a writable folder\n";
    return false;
  }
  return true;
}

// Keeps headless frames to the wall clock: each frame `Wait` returns no sooner than one frame
// period after the last. After a pause (the first frame in a room) it starts afresh.
class WallClockPacer {
 public:
  void Wait(float frameSeconds) {
    using Clock = std::chrono::steady_clock;
    const auto now = Clock::now();
    const auto period =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(frameSeconds));
    if (next_ + std::chrono::seconds(1) < now) next_ = now;
    next_ += period;
    std::this_thread::sleep_until(next_);
  }

 private:
  std::chrono::steady_clock::time_point next_{};
};

// The build's settings (or --config's), with --services over their services' address: the
// time service is the services' /time.
void LoadSettings(const Options& o) {
  // A broken config is logged naming the file and field; the game still starts on defaults.
  Config::Load(o.configFile ? *o.configFile : install::ConfigFile());
  if (o.servicesUrl) {
    Config::Set("services.url", *o.servicesUrl);
    Config::Set("timeService.url", *o.servicesUrl + "/time");
  }
}

// Waits for a services answer off the frame loop (a command without a game). The clients'
// timeouts bound the wait.
template <class T>
T Await(const std::shared_ptr<Async<T>>& op) {
  while (!op->isDone()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  return op->result();
}

}  // namespace

int RunGame(const Options& o) {
  LogSinks sinks(o);
  const auto dataDir = o.ResolvedDataDir();
  if (!PrepareDataDir(dataDir, std::cerr)) return 1;
  if (o.screenshot && !CanWritePng(*o.screenshot)) return 1;
  std::string lockError;
  const auto lock = ProfileLock::Take(dataDir, lockError);
  if (!lock) {
    std::cerr << "robot-arena: " << lockError
              << "; close that game first, or pass --profile NAME to play as another player\n";
    return 1;
  }
  Application::SetDataPath(dataDir);
  PlayerPrefs::Open(dataDir / "prefs.sqlite");

  LoadSettings(o);

  Engine engine;
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);

  // The window opens before content loads, so the UI lays out for its real size at once.
  if (!o.headless && !Window::Open(GameWindowSettings(o))) {
    std::cerr << "robot-arena: no window could be opened (see the log above); pass "
                 "--headless to play without one\n";
    PlayerPrefs::Close();
    return 1;
  }
  game::BootOptions boot;
  boot.contentDir = o.contentDir;
  boot.seed = o.seed;
  boot.sound = !o.headless;
  boot.rooms = NetworkSettings::FromConfig();
  if (o.roomsHost) {
    boot.rooms->host = *o.roomsHost;
    boot.rooms->port = *o.roomsPort;
  }
  // A window shows the loading screen as a player sees it. Headless runs load the main scene at
  // once: a background load takes wall time, which would make frame-counted runs differ.
  boot.throughLoadingScreen = !o.headless;
  if (o.scene) boot.startScene = *o.scene;
  AutoplayRecorder* recorder = nullptr;
  boot.addSystems = [&o, &recorder](Engine& e) {
    if (o.Online()) game::OnlineServices::Install(e);
    if (o.autoplay) {
      // The recorder reads each frame before the bot acts on it, so an attempt's result and
      // balance are taken before the bot shops and presses on.
      if (o.autoplayReport) recorder = &AutoplayRecorder::Install(e, *o.autoplayReport);
      Autoplay& bot = Autoplay::Install(e);
      if (o.onlineReport) OnlineRecorder::Install(e, *o.onlineReport);
      if (o.multiplayer != OnlinePlay::None) bot.PlayOnline(o.multiplayer, o.multiplayerCode);
      if (o.onlineDrive) bot.DriveOnly(static_cast<float>(*o.onlineDrive));
      if (o.autoplayIdle) bot.PlayIdle();
      if (o.social) SocialBot::Install(e, o.befriend);
    }
  };
  if (!game::Boot(engine, boot)) {
    std::cerr << "robot-arena: the game could not start (see the log above)\n";
    Window::Close();
    PlayerPrefs::Close();
    return 1;
  }

  int code = 0;
  if (o.headless) {
    if (RenderSystem* render = RenderSystem::Current()) render->SetDrawing(false);
    FrameClock clock(FrameClock::Mode::Fixed);
    long long frame = 0;
    WallClockPacer pacer;
    // Boot added the room client, if any; an engine never removes a system, so it lives as long
    // as `engine`, which outlives this loop.
    const NetworkClient* const net = engine.GetSystem<NetworkClient>();
    while (!g_interrupted && !Application::quitRequested() &&
           !o.LimitReached(frame, engine.realTime())) {
      engine.Frame(clock.Next());
      ++frame;
      // In a room the other game and the room service run in real time, and so do the social
      // features' timers (presence, status checks): frames keep to the wall clock there, while
      // an offline single-player run goes as fast as it can.
      if (o.social || (net && net->InRoom())) pacer.Wait(clock.step());
    }
  } else {
    code = RunWindowed(engine, o, g_interrupted);
    Window::Close();
  }
  // A clean end says goodbye where the others would otherwise notice only a silence (friends
  // would see this player online for minutes).
  engine.BroadcastQuit();
  if (recorder) recorder->Stop();
  PlayerPrefs::Close();
  return code;
}

int RunPrefs(const Options& o, std::ostream& out, std::ostream& err) {
  // A value the game could not read back would only be logged and ignored by it: refuse it here,
  // before anything is written.
  bool refused = false;
  for (const auto& [key, value] : o.sets) {
    const auto rule = game::SavedProgress::RuleFor(key);
    long long n = 0;
    if (!rule || rule->type == PrefType::String ||
        (ParseInt(value, n) && n >= rule->min && n <= rule->max))
      continue;
    err << "robot-arena prefs: " << key << " takes a whole number from " << rule->min << " to "
        << rule->max << ", not '" << value << "'\n";
    refused = true;
  }
  if (refused) {
    err << "robot-arena prefs: nothing was written\n";
    return 1;
  }
  const auto dataDir = o.ResolvedDataDir();
  if (!PrepareDataDir(dataDir, err)) return 1;
  // A running game would overwrite what --set writes with its own copy of the values.
  std::string lockError;
  const std::optional<ProfileLock> lock =
      o.sets.empty() ? std::nullopt : ProfileLock::Take(dataDir, lockError);
  if (!o.sets.empty() && !lock) {
    err << "robot-arena prefs: " << lockError
        << "; close that game before changing its saved progress\n";
    return 1;
  }
  // Errors about a damaged file must reach the person at the terminal.
  auto previous = Debug::SetSink([&err](LogType, std::string_view m) { err << m << '\n'; });
  bool opened = PlayerPrefs::Open(dataDir / "prefs.sqlite");
  int code = 0;
  if (!opened) {
    err << "robot-arena prefs: cannot open " << (dataDir / "prefs.sqlite") << "\n";
    code = 1;
  } else if (o.sets.empty()) {
    for (const auto& [key, value] : PlayerPrefs::All()) out << key << " = " << value << '\n';
  } else {
    // A profile that never started gets its first-start values first, as the game would write
    // them over everything at its first start; the values set here then hold.
    if (!game::SavedProgress::FirstRunDone()) game::SavedProgress::WriteFirstRunDefaults();
    for (const auto& [key, value] : o.sets) {
      // The game's keys are written as the game reads them; any other key keeps the type it
      // holds, or is a number when it looks like one.
      const auto rule = game::SavedProgress::RuleFor(key);
      long long n = 0;
      const bool asText =
          rule ? rule->type == PrefType::String : PlayerPrefs::TypeOf(key) == PrefType::String;
      if (!asText && ParseInt(value, n) && n >= INT32_MIN && n <= INT32_MAX)
        PlayerPrefs::SetInt(key, static_cast<int>(n));
      else
        PlayerPrefs::SetString(key, value);
    }
  }
  PlayerPrefs::Close();
  Debug::SetSink(std::move(previous));
  return code;
}

int RunLevels(std::ostream& out) {
  game::PrintLevelTable(out);
  return 0;
}

int RunWhoAmI(const Options& o, std::ostream& out, std::ostream& err) {
  const auto dataDir = o.ResolvedDataDir();
  if (!PrepareDataDir(dataDir, err)) return 1;
  Application::SetDataPath(dataDir);
  LoadSettings(o);
  SocialClient::Init();
  const SocialClient::LoginResult social = Await(SocialClient::LogInWithReadPermissions());
  if (!social.error.empty()) {
    err << "robot-arena whoami: the social sign-in failed: " << social.error
        << "; is robot-arena-services running at " << Config::GetString("services.url", "")
        << "? (--services URL names another)\n";
    return 1;
  }
  const BackendClient::LoginResult login =
      Await(BackendClient::LoginWithSocialToken(social.accessToken, true));
  if (!login.error.empty()) {
    err << "robot-arena whoami: the backend sign-in failed: " << login.error << "\n";
    return 1;
  }
  out << login.playerId << "\n";
  return 0;
}

}  // namespace ra::app
