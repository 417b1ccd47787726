#pragma once
// SavedProgress: every key of the saved progress, typed. The key strings live here and nowhere
// else in the game, so a key cannot be misspelt in one caller, and the readers' own defaults
// (the level reads 1 when unset) are written once.
//
// Part indexes are the catalogue's 1-based indexes: "BodySelected" = 1 names the first record,
// and the unlock keys append the index ("BodyUnlocked3"). The current-robot keys ("myBody",
// "myWeapons", "myWheels") are 0-based list positions instead.

#include <climits>
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/PlayerPrefs.h"

namespace ra::game {

enum class PartKind { Body, Weapon, Wheels };

namespace SavedProgress {

// The keys, for the few callers that must name them (the saved-progress tool, tests).
inline constexpr std::string_view kFirstTime = "isFirstTime";
inline constexpr std::string_view kDiamonds = "Diamonds";
inline constexpr std::string_view kCurrentLevel = "CurrentLevel";
inline constexpr std::string_view kStage = "myStage";
inline constexpr std::string_view kPlayerName = "PlayerName";
inline constexpr std::string_view kPlayerNameNumber = "PlayerNameNumber";
inline constexpr std::string_view kHintsSeen = "HintsSeen";
std::string_view SelectedKey(PartKind kind);
std::string UnlockedKey(PartKind kind, int index);
std::string_view CurrentRobotKey(PartKind kind);

// What a saved value must be for the game to use it: its type and, for a number, the range its
// reader takes. The readers here go by it (a value outside is logged, kept in the file and
// replaced by the reader's fallback for the run), and the saved-progress tool refuses to write
// anything else.
struct KeyRule {
  PrefType type = PrefType::Int;
  int min = INT_MIN;
  int max = INT_MAX;
};
// The rule of a key the game reads; empty for any other key.
std::optional<KeyRule> RuleFor(std::string_view key);

// "isFirstTime" is 0 (unset) until the first start has written the defaults. A saved flag the
// game cannot read counts as done, so the defaults never overwrite the progress beside it.
bool FirstRunDone();
// The first start's defaults, in one transaction so that a launch killed midway leaves all of
// them or none: the flag, the current robot, level and stage 1, the first part of each kind
// owned and selected, 500 diamonds.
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

// The player's social-network name, saved at the first sign-in on the device; "" until then.
std::string PlayerName();
// Saves the name and its number (1..999; nothing depends on its value).
void SetPlayerName(std::string_view name, int number);

// The selected part's catalogue index; 1 when never written.
int Selected(PartKind kind);
void SetSelected(PartKind kind, int index);

bool Unlocked(PartKind kind, int index);
void SetUnlocked(PartKind kind, int index);

// The current-robot record's list position (0-based).
int CurrentRobotPosition(PartKind kind);

// The first-run hints already shown, one bit each (bit n: hint n); none when never written.
bool HintSeen(int hint);
void SetHintSeen(int hint);

}  // namespace SavedProgress

}  // namespace ra::game
