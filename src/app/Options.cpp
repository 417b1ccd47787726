/*
 * Turns the command line into Options, or into an error message and no options. ParseOptions reads
 * an optional command word, then walks the flags once, taking each only for the commands it
 * belongs to, and checks combinations after the walk so that the order of flags does not matter.
 * Its small helpers share the position in the arguments and the error text, so reading a flag's
 * value also moves the walk past it. ResolvedDataDir turns the parsed directory and profile into
 * the path to use.
 */
#include "app/Options.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/engine/Strings.h"

namespace ra::app {

namespace {
// The longest run --seconds (and --online-drive) take: a week.
constexpr double kLongestRunSeconds = 7 * 24 * 3600.0;
}  // namespace

// Nothing ties this text to ParseOptions, so a flag added or changed there has to be changed here
// by hand. The string is a literal: callers must not free it.
const char* UsageText() {
  return "usage:\n"
         "  robot-arena [--profile NAME] [--data-dir DIR] [--config FILE] [--content-dir DIR]\n"
         "              [--headless] [--frames N | --seconds S] [--seed N] [--autoplay]\n"
         "              [--autoplay-report FILE] [--autoplay-policy bot|idle]\n"
         "              [--screenshot FILE] [--log FILE]\n"
         "              [--scene NAME] [--rooms HOST:PORT]\n"
         "              [--multiplayer random|create|join=CODE]  (with --autoplay)\n"
         "              [--online-report FILE] [--online-drive SECONDS]  (with --multiplayer)\n"
         "              [--services URL] [--social] [--befriend ID]  (with --autoplay --social)\n"
         "  robot-arena prefs [--profile NAME] [--data-dir DIR] [--set KEY=VALUE ...]\n"
         "  robot-arena whoami [--profile NAME] [--data-dir DIR] [--config FILE] [--services URL]\n"
         "  robot-arena levels\n";
}

// A given --data-dir is used as it is, without the profile, so two profiles given the same
// directory share it. Otherwise the profile gets its own: with HOME=/home/u and profile "test" the
// result is /home/u/.local/share/robot-arena/test.
std::filesystem::path Options::ResolvedDataDir() const {
  if (dataDir) return *dataDir;
  std::filesystem::path base;
  // A variable that is set but empty counts as unset; used as a base, it would give a path
  // relative to the working directory.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
    base = xdg;
  } else if (const char* home = std::getenv("HOME"); home && *home) {
    base = std::filesystem::path(home) / ".local" / "share";
  } else {
    base = std::filesystem::temp_directory_path();
  }
  return base / "robot-arena" / profile;
}

// On failure the result is empty and `error` says why; on success `error` is left as the caller
// passed it. Parsing stops at the first bad argument.
std::optional<Options> ParseOptions(int argc, const char* const* argv, std::string& error) {
  Options o;
  int i = 1;
  if (i < argc) {
    std::string_view first = argv[i];
    // A command word counts only as the first argument; later on it ends up as an unknown option.
    if (first == "prefs") {
      o.command = Options::Command::Prefs;
      ++i;
    } else if (first == "levels") {
      o.command = Options::Command::Levels;
      ++i;
    } else if (first == "whoami") {
      o.command = Options::Command::WhoAmI;
      ++i;
    }
  }
  // Takes the next argument whatever it looks like, even with a leading dash, and leaves i on it,
  // so the loop's own ++i goes on to the following flag.
  auto value = [&](std::string_view flag) -> std::optional<std::string> {
    if (i + 1 >= argc) {
      error = std::string(flag) + " needs a value";
      return std::nullopt;
    }
    return std::string(argv[++i]);
  };
  // The default upper limit also picks the wording: "of at least 1" for --frames, but "from 0 to
  // 4294967295" for --seed.
  auto number = [&](std::string_view flag, long long lo,
                    long long hi = LLONG_MAX) -> std::optional<long long> {
    auto v = value(flag);
    if (!v) return std::nullopt;
    long long n = 0;
    if (!ParseInt(*v, n) || n < lo || n > hi) {
      error = std::string(flag) + " takes a whole number " +
              (hi == LLONG_MAX ? "of at least " + std::to_string(lo)
                               : "from " + std::to_string(lo) + " to " + std::to_string(hi)) +
              ", not '" + *v + "'";
      return std::nullopt;
    }
    return n;
  };
  auto seconds = [&](std::string_view flag) -> std::optional<double> {
    auto v = value(flag);
    if (!v) return std::nullopt;
    char* end = nullptr;
    // The end pointer shows how much was read: "5s" stops at the s and is refused. The range
    // checks below are written as negations so that "nan", which strtod accepts, fails too, since
    // any comparison with it is false.
    double s = std::strtod(v->c_str(), &end);
    // strtod also takes "inf" and "1e999" (infinity), and 1e308 is finite but as endless: a
    // run is at most a week.
    if (end == v->c_str() || *end != '\0' || !(s > 0) || !(s <= kLongestRunSeconds)) {
      error = std::string(flag) + " takes a positive number of seconds up to " +
              std::to_string(static_cast<long long>(kLongestRunSeconds)) + " (a week), not '" + *v +
              "'";
      return std::nullopt;
    }
    return s;
  };
  // Taken after the command word is read, since these decide which flags the loop accepts.
  const bool play = o.command == Options::Command::Play;
  bool policySet = false;  // --autoplay-policy given
  const bool prefs = o.command == Options::Command::Prefs;
  const bool whoami = o.command == Options::Command::WhoAmI;
  for (; i < argc; ++i) {
    std::string_view a = argv[i];
    if (a == "--help" || a == "-h") {
      o.command = Options::Command::Help;
      // Leaves at once, so flags after it are not looked at and the combination checks are
      // skipped; a bad flag before it is still an error.
      return o;
    } else if ((play || prefs || whoami) && a == "--profile") {
      auto v = value(a);
      if (!v) return std::nullopt;
      // The profile becomes a directory name in ResolvedDataDir. A slash or ".." could lead out of
      // the robot-arena directory, and an empty name or "." would be that directory itself.
      if (v->empty() || v->find('/') != std::string::npos || *v == "." || *v == "..") {
        error = "--profile takes a plain name (letters, digits), not '" + *v + "'";
        return std::nullopt;
      }
      o.profile = *v;
    } else if ((play || prefs || whoami) && a == "--data-dir") {
      auto v = value(a);
      if (!v) return std::nullopt;
      o.dataDir = *v;
    } else if ((play || whoami) && a == "--config") {
      auto v = value(a);
      if (!v) return std::nullopt;
      o.configFile = *v;
    } else if (play && a == "--content-dir") {
      auto v = value(a);
      if (!v) return std::nullopt;
      o.contentDir = *v;
    } else if (play && a == "--headless") {
      o.headless = true;
    } else if (play && a == "--autoplay") {
      o.autoplay = true;
    } else if (play && a == "--autoplay-report") {
      auto v = value(a);
      if (!v) return std::nullopt;
      o.autoplayReport = *v;
    } else if (play && a == "--autoplay-policy") {
      auto v = value(a);
      if (!v) return std::nullopt;
      if (*v != "bot" && *v != "idle") {
        error = "--autoplay-policy takes bot or idle, not '" + *v + "'";
        return std::nullopt;
      }
      o.autoplayIdle = *v == "idle";
      // Kept apart from autoplayIdle, which is false for an explicit "bot", so the check after the
      // loop still knows that the flag was given.
      policySet = true;
    } else if (play && a == "--online-report") {
      auto v = value(a);
      if (!v) return std::nullopt;
      o.onlineReport = *v;
    } else if (play && a == "--frames") {
      auto n = number(a, 1);
      if (!n) return std::nullopt;
      o.frames = *n;
    } else if (play && a == "--seconds") {
      auto v = seconds(a);
      if (!v) return std::nullopt;
      o.seconds = *v;
    } else if (play && a == "--online-drive") {
      auto v = seconds(a);
      if (!v) return std::nullopt;
      o.onlineDrive = *v;
    } else if (play && a == "--seed") {
      // The random state is 32 bits: a larger seed would silently wrap to a small one.
      auto n = number(a, 0, UINT32_MAX);
      if (!n) return std::nullopt;
      o.seed = static_cast<unsigned>(*n);
    } else if (play && a == "--screenshot") {
      auto v = value(a);
      if (!v) return std::nullopt;
      o.screenshot = *v;
    } else if (play && a == "--rooms") {
      auto v = value(a);
      if (!v) return std::nullopt;
      // Splits at the last colon, so a host with colons of its own stays whole: "::1:5055" gives
      // host "::1" and port 5055.
      const auto colon = v->rfind(':');
      char* end = nullptr;
      const long port =
          colon == std::string::npos ? 0 : std::strtol(v->c_str() + colon + 1, &end, 10);
      // With nothing after the colon strtol returns 0, which the lower limit refuses; without a
      // colon `end` is still null and must not be read, so that is tested first.
      if (colon == std::string::npos || colon == 0 || !end || *end != '\0' || port < 1 ||
          port > 65535) {
        error = "--rooms takes HOST:PORT (for example 127.0.0.1:5055), not '" + *v + "'";
        return std::nullopt;
      }
      o.roomsHost = v->substr(0, colon);
      o.roomsPort = static_cast<int>(port);
    } else if (play && a == "--multiplayer") {
      auto v = value(a);
      if (!v) return std::nullopt;
      if (*v == "random") {
        o.multiplayer = OnlinePlay::Random;
      } else if (*v == "create") {
        o.multiplayer = OnlinePlay::Create;
      } else if (v->rfind("join=", 0) == 0 && v->size() > 5) {
        // "join=AB12" gives the code "AB12"; a bare "join=" is exactly five characters long and
        // falls through to the error.
        o.multiplayer = OnlinePlay::Join;
        o.multiplayerCode = v->substr(5);
      } else {
        error = "--multiplayer takes random, create or join=CODE, not '" + *v + "'";
        return std::nullopt;
      }
    } else if ((play || whoami) && a == "--services") {
      auto v = value(a);
      if (!v) return std::nullopt;
      if ((v->rfind("http://", 0) != 0 && v->rfind("https://", 0) != 0) ||
          v->find("://") + 3 >= v->size()) {
        error = "--services takes the services' address, for example http://127.0.0.1:8080, not '" +
                *v + "'";
        return std::nullopt;
      }
      while (v->size() > 1 && v->back() == '/') v->pop_back();
      o.servicesUrl = *v;
    } else if (play && a == "--social") {
      o.social = true;
    } else if (play && a == "--befriend") {
      auto v = value(a);
      if (!v) return std::nullopt;
      o.befriend = *v;
    } else if (play && a == "--scene") {
      auto v = value(a);
      if (!v) return std::nullopt;
      o.scene = *v;
    } else if (play && a == "--log") {
      auto v = value(a);
      if (!v) return std::nullopt;
      o.logFile = *v;
    } else if (prefs && a == "--set") {
      auto v = value(a);
      if (!v) return std::nullopt;
      auto eq = v->find('=');
      if (eq == std::string::npos || eq == 0) {
        error = "--set takes KEY=VALUE, not '" + *v + "'";
        return std::nullopt;
      }
      // Split at the first equals sign, so the value may hold more of them or be empty: "A=b=c"
      // sets A to "b=c" and "A=" sets A to nothing. Repeated --set flags are kept in the order
      // given.
      o.sets.emplace_back(v->substr(0, eq), v->substr(eq + 1));
    } else {
      // Known flags given to the wrong command end here too, such as --seed after prefs.
      error = "unknown option '" + std::string(a) + "'";
      return std::nullopt;
    }
  }
  if (o.frames && o.seconds) {
    error = "--frames and --seconds cannot be used together";
    return std::nullopt;
  }
  // An empty ID counts as not given, so it passes without the other two flags.
  if (!o.befriend.empty() && !(o.autoplay && o.social)) {
    error =
        "--befriend tells the autoplay bot whom to befriend online, so it needs --autoplay "
        "and --social";
    return std::nullopt;
  }
  if (o.multiplayer != OnlinePlay::None && !o.autoplay) {
    error = "--multiplayer tells the autoplay bot how to play online, so it needs --autoplay";
    return std::nullopt;
  }
  // Asking for --multiplayer is enough here and for the online report: the check before this one
  // has already made sure that it comes with --autoplay.
  if (o.onlineDrive && o.multiplayer == OnlinePlay::None) {
    error = "--online-drive tells the autoplay bot how to play online, so it needs --multiplayer";
    return std::nullopt;
  }
  if (o.onlineReport && o.multiplayer == OnlinePlay::None) {
    error = "--online-report records the autoplay bot's online match, so it needs --multiplayer";
    return std::nullopt;
  }
  if (policySet && !o.autoplay) {
    error = "--autoplay-policy tells the autoplay bot how to play, so it needs --autoplay";
    return std::nullopt;
  }
  if (o.autoplayReport && !o.autoplay) {
    error = "--autoplay-report records the autoplay bot's games, so it needs --autoplay";
    return std::nullopt;
  }
  if (o.headless && o.screenshot) {
    error =
        "--screenshot needs the window, so it cannot be used with --headless "
        "(without a display, run under xvfb-run)";
    return std::nullopt;
  }
  return o;
}

}  // namespace ra::app
