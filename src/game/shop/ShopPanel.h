#pragma once
// ShopPanel: the shop and garage. At its start it fills the three lists (bodies, weapons,
// wheels) with one item per catalogue record, and it keeps the garage robot: the player's
// robot built from the three selected parts, in display mode, standing on the turntable. It is
// rebuilt after every selection and when the garage opens; CloseShope takes it away.
//
// Item templates carry a BodyShopItem and, as their first child, a placeholder whose local
// scale is the model's scale. The items live with the panel; the persistent game state keeps
// them in its lists too (GameManager::allShopBodies and the others), which outlive the scene,
// so MakeShop drops the items of an earlier scene before adding its own.

#include <vector>

#include "platform/content/Prefab.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"

namespace ra::game {

class ShopPanel : public Behaviour {
 public:
  static inline Ref<ShopPanel> instance;

  Prefab BodyReference, WeaponReference, WheelReference;
  Ref<Transform> bodiesParent, weaponsParent, wheelsParent;
  int BodySelected = 0;             // "BodySelected" as it was at start
  std::vector<int> BodyUnlocked;    // entry i - 1 is 1 when body i was owned at start; not read
  std::vector<int> WeaponUnlocked;  // declared; never filled

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  void MakeShop();
  // Destroys the garage robot and builds the selected one in display mode.
  void RecreateRobot();
  // Destroys the garage robot, if there is one.
  void CloseShope();
  void ActivateMainPanel() {}
  // Depth first, children before their parent: every object under `toSet` with a mesh
  // renderer gets a ChangeShaderToStoreShader whose parentObje is `parent`.
  void setShadersToStore(Transform* toSet, Transform* parent);

  GameObject* garageRobot() const { return GeneratedRobot.get(); }

 private:
  // A game that starts while the garage is open (an accepted invitation) takes the screen:
  // the garage closes as its BACK button would, but leaves the menu to the match.
  void LeaveForTheGame();

  Ref<GameObject> GeneratedRobot;
};

}  // namespace ra::game
