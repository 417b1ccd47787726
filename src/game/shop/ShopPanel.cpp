/*
 * Fills the shop's three lists from the catalogue held by the persistent game state, and builds or
 * destroys the one garage robot. A single template function makes all the lists; they differ only
 * in their records, item template, parent, kept list and set-up method. The panel publishes itself
 * as the instance when it wakes, makes the lists at start, and listens for a starting game only
 * while it is enabled.
 */
#include "game/shop/ShopPanel.h"

#include <string>

#include "game/match/GameplayManager.h"
#include "game/robot/RobotBuilder.h"
#include "game/seams/KeptCopy.h"
#include "game/shop/BodyShopItem.h"
#include "game/shop/ChangeShaderToStoreShader.h"
#include "game/state/GameManager.h"
#include "game/state/SavedProgress.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Strings.h"
#include "platform/render/MeshRenderer.h"

namespace ra::game {

namespace {

// One list: an item per record, each set up by `setUp` and kept in `kept`.
template <class Record, class SetUp>
void MakeList(ShopPanel& shop, const std::vector<Record>& records, const Prefab& item,
              Transform* parent, std::vector<Ref<ShopItemSeam>>& kept, const char* what,
              SetUp setUp) {
  if (!parent) {
    Debug::LogError(Str("ShopPanel: ", what,
                        " is not set; its list stays empty. Set it to the "
                        "list's content in the scene"));
    return;
  }
  for (const Record& record : records) {
    GameObject* g = Instantiate(item, parent);
    auto* shopItem = g ? g->GetComponent<BodyShopItem>() : nullptr;
    if (!shopItem) {
      // The same template serves every record, so the first failure ends the list instead of
      // logging the same error once per record. The copy just made is destroyed first, so no
      // half-made item stays under the parent.
      Debug::LogError(Str("ShopPanel: the item template for ", what,
                          " has no BodyShopItem; its list stays empty"));
      if (g) Destroy(g);
      return;
    }
    (shopItem->*setUp)(record);
    kept.push_back(shopItem);
    // Has to follow the set-up, which makes the model: the walk only reaches mesh renderers that
    // already hang under the item.
    shop.setShadersToStore(g->transform(), g->transform());
  }
}

}  // namespace

void ShopPanel::Awake() { instance = this; }

void ShopPanel::Start() {
  MakeShop();
  BodySelected = SavedProgress::Selected(PartKind::Body);
  GameManager* state = GameManager::_instance.get();
  // Without a game state the count is 0, so BodyUnlocked ends up empty and the loop below doesn't
  // run.
  const std::size_t bodies = state ? state->AllBodies.size() : 0;
  BodyUnlocked.assign(bodies, 0);
  // Part numbers start at 1 and the vector at 0: with three bodies, owning only body 3 gives 0, 0,
  // 1.
  for (std::size_t i = 1; i <= bodies; ++i)
    if (SavedProgress::Unlocked(PartKind::Body, static_cast<int>(i))) BodyUnlocked[i - 1] = 1;
}

void ShopPanel::OnEnable() {
  GameplayManager::OnGameStarted.Add(this, &ShopPanel::LeaveForTheGame);
}

void ShopPanel::OnDisable() {
  GameplayManager::OnGameStarted.Remove(this, &ShopPanel::LeaveForTheGame);
}

void ShopPanel::LeaveForTheGame() {
  CloseShope();
  // The garage hid the level label that the fight shows.
  if (GameplayManager* match = GameplayManager::instance.get())
    if (match->levelText) match->levelText->gameObject()->SetActive(true);
  gameObject()->SetActive(false);
}

void ShopPanel::OnDestroy() { ReleaseKeptCopy(instance, *this); }

void ShopPanel::MakeShop() {
  GameManager* state = GameManager::_instance.get();
  if (!state) {
    Debug::LogError("ShopPanel: no GameManager holds the part catalogue; the shop stays empty");
    return;
  }
  // Items of a shop that went with an earlier scene would otherwise stay in the lists.
  state->DropDeadShopItems();
  MakeList(*this, state->AllBodies, BodyReference, bodiesParent.get(), state->allShopBodies,
           "bodiesParent", &BodyShopItem::SetItem);
  MakeList(*this, state->AllWeapons, WeaponReference, weaponsParent.get(), state->allShopWeapons,
           "weaponsParent", &BodyShopItem::setWeapon);
  MakeList(*this, state->AllWheels, WheelReference, wheelsParent.get(), state->allShopWheels,
           "wheelsParent", &BodyShopItem::setWheel);
}

// `parent` is handed down unchanged, so at any depth the added component points at the item's root
// and not at the mesh's direct parent.
void ShopPanel::setShadersToStore(Transform* toSet, Transform* parent) {
  for (Transform* child : toSet->children()) setShadersToStore(child, parent);
  if (toSet->gameObject()->GetComponent<MeshRenderer>())
    toSet->gameObject()->AddComponent<ChangeShaderToStoreShader>()->parentObje = parent;
}

// The old robot goes before anything is checked, so when the rebuild can't be done the garage
// stands empty instead of showing parts that are no longer the selection.
void ShopPanel::RecreateRobot() {
  CloseShope();
  GameManager* state = GameManager::_instance.get();
  RobotBuilder* builder = RobotBuilder::instance.get();
  if (!state || !builder) {
    Debug::LogError(
        "ShopPanel.RecreateRobot: the scene has no GameManager or RobotBuilder; the "
        "garage stays empty");
    return;
  }
  const GameManager::SelectedParts parts = state->selectedParts();
  if (!parts.body || !parts.weapon || !parts.wheels) return;  // an empty list, reported at load
  GeneratedRobot =
      builder->createRobot(*parts.body, *parts.weapon, *parts.wheels, Vector3::zero(), true, true);
}

// Clearing the reference makes a repeated call harmless, so RecreateRobot and LeaveForTheGame can
// call this without checking whether a robot stands there.
void ShopPanel::CloseShope() {
  if (GeneratedRobot) Destroy(GeneratedRobot);
  GeneratedRobot = nullptr;
}

}  // namespace ra::game
