#pragma once
// SavedProgress: every key of the saved progress, typed. The key strings live here and nowhere
// else in the game, so a key cannot be misspelt in one caller, and the readers' own defaults
// (the level reads 1 when unset) are written once.
//
// Part indexes are the catalogue's 1-based indexes: "BodySelected" = 1 names the first record,
// and the unlock keys append the index ("BodyUnlocked3"). The current-robot keys ("myBody",
// "myWeapons", "myWheels") are 0-based list positions instead.

#include <string>
#include <string_view>

namespace ra::game {

enum class PartKind { Body, Weapon, Wheels };

namespace SavedProgress {

// The keys, for the few callers that must name them (the saved-progress tool, tests).
inline constexpr std::string_view kFirstTime = "isFirstTime";
inline constexpr std::string_view kDiamonds = "Diamonds";
inline constexpr std::string_view kCurrentLevel = "CurrentLevel";
inline constexpr std::string_view kStage = "myStage";
std::string_view SelectedKey(PartKind kind);
std::string UnlockedKey(PartKind kind, int index);
std::string_view CurrentRobotKey(PartKind kind);

// "isFirstTime" is 0 (unset) until the first start has written the defaults.
bool FirstRunDone();
// The first start's defaults: the flag, the current robot, level and stage 1, the first part
// of each kind owned and selected, 500 diamonds.
void WriteFirstRunDefaults();
// The developer reset: every key deleted, then the current robot, "BodyUnlocked1" and
// "BodySelected" written; the next start writes the first-run defaults again.
void ResetToDeveloperDefaults();

int Diamonds();
void SetDiamonds(int balance);

// The level being played; 1 when never written.
int CurrentLevel();
void SetCurrentLevel(int level);
// The next-level action: the stored level plus one (an unset level counts as 0 here).
void AdvanceLevel();

// The selected part's catalogue index; 1 when never written.
int Selected(PartKind kind);
void SetSelected(PartKind kind, int index);

bool Unlocked(PartKind kind, int index);
void SetUnlocked(PartKind kind, int index);

// The current-robot record's list position (0-based).
int CurrentRobotPosition(PartKind kind);

}  // namespace SavedProgress

}  // namespace ra::game
