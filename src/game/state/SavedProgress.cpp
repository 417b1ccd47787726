#include "game/state/SavedProgress.h"

#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Strings.h"

namespace ra::game::SavedProgress {

std::string_view SelectedKey(PartKind kind) {
  switch (kind) {
    case PartKind::Body:
      return "BodySelected";
    case PartKind::Weapon:
      return "WeaponSelected";
    case PartKind::Wheels:
      return "WheelSelected";
  }
  return "";
}

std::string UnlockedKey(PartKind kind, int index) {
  switch (kind) {
    case PartKind::Body:
      return Str("BodyUnlocked", index);
    case PartKind::Weapon:
      return Str("WeaponUnlocked", index);
    case PartKind::Wheels:
      return Str("WheelUnlocked", index);
  }
  return "";
}

std::string_view CurrentRobotKey(PartKind kind) {
  switch (kind) {
    case PartKind::Body:
      return "myBody";
    case PartKind::Weapon:
      return "myWeapons";
    case PartKind::Wheels:
      return "myWheels";
  }
  return "";
}

bool FirstRunDone() { return PlayerPrefs::GetInt(kFirstTime) != 0; }

void WriteFirstRunDefaults() {
  // In the order the first start has always written them.
  PlayerPrefs::SetInt(kFirstTime, 1);
  for (PartKind kind : {PartKind::Body, PartKind::Weapon, PartKind::Wheels})
    PlayerPrefs::SetInt(CurrentRobotKey(kind), 1);
  PlayerPrefs::SetInt(kCurrentLevel, 1);
  PlayerPrefs::SetInt(kStage, 1);
  PlayerPrefs::SetInt(UnlockedKey(PartKind::Body, 1), 1);
  PlayerPrefs::SetInt(SelectedKey(PartKind::Body), 1);
  PlayerPrefs::SetInt(UnlockedKey(PartKind::Weapon, 1), 1);
  PlayerPrefs::SetInt(SelectedKey(PartKind::Weapon), 1);
  PlayerPrefs::SetInt(SelectedKey(PartKind::Wheels), 1);
  PlayerPrefs::SetInt(UnlockedKey(PartKind::Wheels, 1), 1);
  PlayerPrefs::SetInt(kDiamonds, 500);
}

void ResetToDeveloperDefaults() {
  PlayerPrefs::DeleteAll();
  for (PartKind kind : {PartKind::Body, PartKind::Weapon, PartKind::Wheels})
    PlayerPrefs::SetInt(CurrentRobotKey(kind), 1);
  PlayerPrefs::SetInt(UnlockedKey(PartKind::Body, 1), 1);
  PlayerPrefs::SetInt(SelectedKey(PartKind::Body), 1);
}

int Diamonds() { return PlayerPrefs::GetInt(kDiamonds); }
void SetDiamonds(int balance) { PlayerPrefs::SetInt(kDiamonds, balance); }

int CurrentLevel() { return PlayerPrefs::GetInt(kCurrentLevel, 1); }
void SetCurrentLevel(int level) { PlayerPrefs::SetInt(kCurrentLevel, level); }
void AdvanceLevel() { PlayerPrefs::SetInt(kCurrentLevel, PlayerPrefs::GetInt(kCurrentLevel) + 1); }

int Selected(PartKind kind) { return PlayerPrefs::GetInt(SelectedKey(kind), 1); }
void SetSelected(PartKind kind, int index) { PlayerPrefs::SetInt(SelectedKey(kind), index); }

bool Unlocked(PartKind kind, int index) {
  return PlayerPrefs::GetInt(UnlockedKey(kind, index)) == 1;
}
void SetUnlocked(PartKind kind, int index) { PlayerPrefs::SetInt(UnlockedKey(kind, index), 1); }

int CurrentRobotPosition(PartKind kind) { return PlayerPrefs::GetInt(CurrentRobotKey(kind)); }

}  // namespace ra::game::SavedProgress
