/*
 * Turns each saved progress value into a key of PlayerPrefs and reads or writes it there. The keys
 * of the three part kinds come from one table, while RuleFor gives the type and range a key's
 * value must have. The int getters go through Read, which passes that range on to PlayerPrefs; the
 * setters store what they are given, so callers must keep values in range. Two bulk writers fill
 * in the state of a first start and of a developer reset.
 */
#include "game/state/SavedProgress.h"

#include <vector>

#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Strings.h"

namespace ra::game::SavedProgress {

namespace {
// The keys of each part kind, in PartKind order.
struct KindKeys {
  std::string_view selected, unlockedPrefix, currentRobot;
};
constexpr KindKeys kKindKeys[] = {
    {"BodySelected", "BodyUnlocked", "myBody"},
    {"WeaponSelected", "WeaponUnlocked", "myWeapons"},
    {"WheelSelected", "WheelUnlocked", "myWheels"},
};
// The enum value is the row number, so a new PartKind needs a row here and a place in the loops
// below that name the kinds.
const KindKeys& KeysOf(PartKind kind) { return kKindKeys[static_cast<int>(kind)]; }
}  // namespace

std::string_view SelectedKey(PartKind kind) { return KeysOf(kind).selected; }

std::string UnlockedKey(PartKind kind, int index) {
  return Str(KeysOf(kind).unlockedPrefix, index);
}

std::string_view CurrentRobotKey(PartKind kind) { return KeysOf(kind).currentRobot; }

std::optional<KeyRule> RuleFor(std::string_view key) {
  constexpr KeyRule kFlag{PrefType::Int, 0, 1};
  constexpr KeyRule kOneUp{PrefType::Int, 1, INT_MAX};
  constexpr KeyRule kZeroUp{PrefType::Int, 0, INT_MAX};
  if (key == kFirstTime) return kFlag;
  if (key == kDiamonds) return kZeroUp;
  if (key == kCurrentLevel || key == kStage) return kOneUp;
  if (key == kPlayerName) return KeyRule{PrefType::String};
  // Drawn from 1 to 999 with the name; 0 until then.
  if (key == kPlayerNameNumber) return KeyRule{PrefType::Int, 0, 999};
  if (key == kHintsSeen) return kZeroUp;
  for (PartKind kind : {PartKind::Body, PartKind::Weapon, PartKind::Wheels}) {
    if (key == SelectedKey(kind)) return kOneUp;
    if (key == CurrentRobotKey(kind)) return kZeroUp;
    // "BodyUnlocked7": the index as the game writes it, in plain decimal.
    const std::string prefix = UnlockedKey(kind, 0).substr(0, UnlockedKey(kind, 0).size() - 1);
    // Parsed wide so that the bound against INT_MAX is tested before the cast. Rebuilding the key
    // then rejects other spellings: "BodyUnlocked07" is not "BodyUnlocked7", so it gets no rule.
    long long index = 0;
    if (key.starts_with(prefix) && ParseInt(key.substr(prefix.size()), index) && index >= 1 &&
        index <= INT_MAX && UnlockedKey(kind, static_cast<int>(index)) == key)
      return kFlag;
  }
  return std::nullopt;
}

namespace {
// An int key read through its rule (only an unlock key of a bad index, 0 or below, has none).
int Read(std::string_view key, int fallback) {
  const std::optional<KeyRule> rule = RuleFor(key);
  return rule ? PlayerPrefs::GetInt(key, fallback, rule->min, rule->max)
              : PlayerPrefs::GetInt(key, fallback);
}
}  // namespace

// A missing key means the first run is still to come, and so does a stored 0.
bool FirstRunDone() { return PlayerPrefs::HasKey(kFirstTime) && Read(kFirstTime, 1) != 0; }

void WriteFirstRunDefaults() {
  // In the order the first start has always written them.
  std::vector<std::pair<std::string, int>> defaults = {{std::string(kFirstTime), 1}};
  // These are 0-based positions, so 1 is the second record, whereas the 1 in the selected and
  // unlocked keys below is the 1-based index of the first.
  for (PartKind kind : {PartKind::Body, PartKind::Weapon, PartKind::Wheels})
    defaults.emplace_back(CurrentRobotKey(kind), 1);
  defaults.insert(defaults.end(), {{std::string(kCurrentLevel), 1},
                                   {std::string(kStage), 1},
                                   {UnlockedKey(PartKind::Body, 1), 1},
                                   {std::string(SelectedKey(PartKind::Body)), 1},
                                   {UnlockedKey(PartKind::Weapon, 1), 1},
                                   {std::string(SelectedKey(PartKind::Weapon)), 1},
                                   {std::string(SelectedKey(PartKind::Wheels)), 1},
                                   {UnlockedKey(PartKind::Wheels, 1), 1},
                                   {std::string(kDiamonds), 500}});
  PlayerPrefs::SetInts(defaults);
}

// Wipes the name, hints, level and diamonds too. The first-run key is not put back, so
// FirstRunDone() is false afterwards.
void ResetToDeveloperDefaults() {
  PlayerPrefs::DeleteAll();
  std::vector<std::pair<std::string, int>> kept;
  for (PartKind kind : {PartKind::Body, PartKind::Weapon, PartKind::Wheels})
    kept.emplace_back(CurrentRobotKey(kind), 1);
  kept.insert(kept.end(),
              {{UnlockedKey(PartKind::Body, 1), 1}, {std::string(SelectedKey(PartKind::Body)), 1}});
  PlayerPrefs::SetInts(kept);
}

int Diamonds() { return Read(kDiamonds, 0); }
void SetDiamonds(int balance) { PlayerPrefs::SetInt(kDiamonds, balance); }

int CurrentLevel() { return Read(kCurrentLevel, 1); }
void SetCurrentLevel(int level) { PlayerPrefs::SetInt(kCurrentLevel, level); }
void AdvanceLevel() {
  const int level = Read(kCurrentLevel, 0);
  // At INT_MAX the level stays put, since adding one would overflow.
  if (level < INT_MAX) PlayerPrefs::SetInt(kCurrentLevel, level + 1);
}

// Empty means no name is saved yet, which the sign-in takes as its cue to store one.
std::string PlayerName() { return PlayerPrefs::GetString(kPlayerName, ""); }
void SetPlayerName(std::string_view name, int number) {
  PlayerPrefs::SetString(kPlayerName, name);
  PlayerPrefs::SetInt(kPlayerNameNumber, number);
}

// The fallback 1 is an index and the 0 in CurrentRobotPosition a position; both name the first
// record.
int Selected(PartKind kind) { return Read(SelectedKey(kind), 1); }
void SetSelected(PartKind kind, int index) { PlayerPrefs::SetInt(SelectedKey(kind), index); }

bool Unlocked(PartKind kind, int index) { return Read(UnlockedKey(kind, index), 0) == 1; }
void SetUnlocked(PartKind kind, int index) { PlayerPrefs::SetInt(UnlockedKey(kind, index), 1); }

int CurrentRobotPosition(PartKind kind) { return Read(CurrentRobotKey(kind), 0); }

// Hint n is bit n of one int: with hints 0 and 2 seen the value is 5, and 5 >> 2 ends in 1. Usable
// numbers are 0 to 30, as bit 31 would make the value negative, outside the key's range.
bool HintSeen(int hint) { return (Read(kHintsSeen, 0) >> hint) & 1; }
// The OR keeps the hints already seen: 5 with hint 1 becomes 7, and marking a hint twice changes
// nothing.
void SetHintSeen(int hint) { PlayerPrefs::SetInt(kHintsSeen, Read(kHintsSeen, 0) | (1 << hint)); }

}  // namespace ra::game::SavedProgress
