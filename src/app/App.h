#pragma once
// The game's start-up and loops, and the two support commands. main() only parses the
// command line and calls one of these; tests call them directly.

#include <iosfwd>

#include "app/Options.h"

namespace ra::app {

// Plays the game (windowed, or headless with --headless). Returns the process exit code.
int RunGame(const Options& options);
// `robot-arena prefs`: prints the saved progress as sorted "key = value" lines, or writes
// the --set values. A key the game reads takes only what the game can read back (its type and
// range); one bad value refuses the whole command. Other keys store integer-looking values as
// integers unless the key already holds text.
int RunPrefs(const Options& options, std::ostream& out, std::ostream& err);
// `robot-arena levels`: the level table, one row a level.
int RunLevels(std::ostream& out);
// `robot-arena whoami`: signs the profile in (its social and backend accounts are made on first
// use) and prints the player's backend id alone on the last line.
int RunWhoAmI(const Options& options, std::ostream& out, std::ostream& err);

}  // namespace ra::app
