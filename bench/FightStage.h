#pragma once
// The level-60 fight that bench-match and bench-window time: a player at level 60 with the
// first parts, saved in a folder of the bench's own, and a game started on the arena with a
// drawn pair of arms and a heap of diamonds.

#include <filesystem>
#include <string>

#include "platform/engine/Engine.h"

namespace ra::bench {

// Opens the saved progress in a new folder named for `bench` and the process (so two runs side
// by side, before and after a change, share none) and silences the log, which is not timed.
// Returns the folder, for CloseFightPrefs.
std::filesystem::path OpenFightPrefs(const std::string& bench);
void CloseFightPrefs(const std::filesystem::path& data);

// A new game on the booted main scene's arena with arms of `armPoints` segments and `diamonds`
// diamonds, after one frame of `dt` s in which the last game's arms and diamonds go; false when
// the stage is short of what it should hold (five computer robots, the arms).
bool BeginFight(Engine& engine, float dt, int armPoints, int diamonds);

}  // namespace ra::bench
