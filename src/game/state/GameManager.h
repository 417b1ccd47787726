#pragma once
// GameManager: the persistent game state. One component in the main scene that survives scene
// loads and is reached through GameManager::_instance. It holds the part catalogue, the shop's
// item lists and a clock read from the time service, and it writes the saved progress's
// first-run defaults on a device's very first start.
//
// Saved progress keys written here: "isFirstTime", "myBody", "myWeapons", "myWheels",
// "CurrentLevel", "myStage", "BodyUnlocked1", "BodySelected", "WeaponUnlocked1",
// "WeaponSelected", "WheelSelected", "WheelUnlocked1", "Diamonds". The selected keys hold
// 1-based catalogue indexes; the "myBody"-style keys are 0-based list positions, so their
// first-run value 1 names the second record of each list.

#include <cstdint>
#include <string>
#include <vector>

#include "game/seams/MatchSeam.h"
#include "game/seams/ShopItemSeam.h"
#include "game/state/RobotBody.h"
#include "game/state/RobotWeapons.h"
#include "game/state/RobotWheels.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Ref.h"

namespace ra::game {

class GameManager : public Behaviour {
 public:
  enum class gameState { PLAYSCREEN = 0, STORE = 1, SETTINGS = 2, CUSTOMIZATION = 3, GARAGE = 4 };

  // The current-robot record, filled at wake from the "myBody"-style keys; nothing reads it.
  struct RobotHolder {
    RobotBody myBody;
    RobotWeapons myWeapons;
    RobotWheels myWheels;
  };

  // Whole seconds since 0001-01-01 00:00:00 of the last good time-service reading; 0 before.
  double currentTimeDouble = 0;
  // The same reading modulo 100,000,000: the clock the presence features compare.
  std::int32_t currentTimeInt = 0;
  RobotHolder myCurrentRobot;
  std::vector<RobotBody> AllBodies;
  std::vector<RobotWeapons> AllWeapons;
  std::vector<RobotWheels> AllWheels;
  // Appended by the shop as it creates its items (BodyShopItem, game/shop). This component
  // outlives the scene while the items go with it: the reloaded scene's copy of this component
  // drops the gone items as it wakes (and resetAllShopBodies and the shop's build check again).
  std::vector<Ref<ShopItemSeam>> allShopBodies;
  std::vector<Ref<ShopItemSeam>> allShopWeapons;
  std::vector<Ref<ShopItemSeam>> allShopWheels;
  static inline Ref<GameManager> _instance;
  gameState myState = gameState::PLAYSCREEN;  // declared; nothing reads or writes it
  // Developer switch: set it and the next frame resets the saved progress.
  bool deleteAll = false;
  // The last level cleared, until the next attempt starts or fails: a view of the match's phase.
  static bool isLevelCleared() { return MatchSeam::CurrentPhase() == MatchPhase::LevelCleared; }
  std::string timeData;     // raw text of the last time-service answer
  std::string currentDate;  // its date part
  std::string currentTime;  // its time part
  // Content file the three catalogue lists are read from when the component wakes
  // ("catalogue.json"); empty leaves the lists as they were set.
  std::string catalogue;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // One time-service fetch. Fetches may overlap; each writes the fields when its answer comes,
  // so the last to complete wins.
  Coroutine GetTime();
  // Starts a fetch when a player is signed in to the game backend; else does nothing.
  void KeepCheckingTime();
  // The player's robot as the saved selections name it ("BodySelected", "WeaponSelected",
  // "WheelSelected"): each record looked up through the catalogue's guard, so a number outside
  // its list gives the first record, with a warning. A member is null only for an empty list.
  struct SelectedParts {
    const RobotBody* body;
    const RobotWeapons* weapon;
    const RobotWheels* wheels;
  };
  SelectedParts selectedParts() const;
  // Reset() on every live item of allShopBodies, then allShopWeapons, then allShopWheels, in
  // order; items that are gone are dropped from the lists.
  void resetAllShopBodies();
  // Drops the items that are gone from the three lists.
  void DropDeadShopItems();
  // Developer hook for a scene control or tool: 20,000 diamonds into the wallet.
  void GiveDiamonds();
};

}  // namespace ra::game
