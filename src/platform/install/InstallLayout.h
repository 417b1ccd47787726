#pragma once
// Where the game's read-only files are, found from the running program so that an installed or
// moved game runs and no build bakes a path into itself (every clone compiles alike):
//
//   <prefix>/bin/robot-arena, robot-arena-rooms, robot-arena-services
//   <prefix>/share/robot-arena/content/...              the content (ContentDir)
//   <prefix>/share/robot-arena/config/robot-arena.json  the build's settings (ConfigFile)
//
// <prefix> is the nearest of the program's folder, its parent and its grandparent that holds
// share/robot-arena: the install prefix of an installed game, the build folder of a build
// (CMake links build/<preset>/share/robot-arena to the source tree's content and config).
// The environment variables RA_CONTENT_DIR and RA_CONFIG_FILE name other ones; a command-line
// flag (--content-dir, --config) is stronger still and handled by its program.

#include <filesystem>

namespace ra::install {

// The folder of the running program (/proc/self/exe), or the working folder if it cannot be
// read.
std::filesystem::path ProgramDir();
// <prefix>/share/robot-arena; when no folder above the program holds one, the place an
// installed game would have it (so errors name a sensible path).
std::filesystem::path DataDir();
std::filesystem::path ContentDir();
std::filesystem::path ConfigFile();

}  // namespace ra::install
