#pragma once
// BodyShopItem: one item of a shop list — a body, a weapon set or a set of wheels (the same
// class for the three kinds). It shows the part's slowly turning model, two stats, the price
// with the diamond icon while the part is locked, and "SELECT" / "SELECTED". Its button's tap
// (BuyThisItem, BuyThisWeapon, BuyThisWheel by kind) buys a locked part when the wallet holds
// its price, and selects an owned one: the selected key is written, every item of the three
// lists is reset (the selected parts of the other two kinds keep "SELECTED"), this one shows
// "SELECTED" and the garage robot is rebuilt.
//
// Status at set-up, from the saved progress (U: the part's unlock key reads 1, S: the kind's
// selected key is the part's index, F: the record is free):
//   U and S       selected and owned: "SELECTED" in green, no price
//   F or U, not S owned:               "SELECT" in white, no price
//   neither, not S                     locked: the price with the diamond icon; while the
//                                      wallet holds less, the price is greyed and needText
//                                      says "need N more" (kept up to date as diamonds come)
//   S and not U   the template's look stays (a free part once chosen is never written unlocked)

#include <memory>
#include <string>
#include <vector>

#include "game/seams/ShopItemSeam.h"
#include "game/state/RobotBody.h"
#include "game/state/RobotWeapons.h"
#include "game/state/RobotWheels.h"
#include "game/state/SavedProgress.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"
#include "platform/render/Material.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace ra::game {

class BodyShopItem : public ShopItemSeam {
 public:
  // Local z of a model under its item, canvas units toward the camera: in front of the
  // item's own images, so the depth test keeps the model over them.
  static constexpr float kModelDepth = -250;

  int myPrice = 0;
  int myHealth = 0;             // bodies: BodyHealth
  int myThrowBackForce = 0;     // bodies: ThrowBackForce
  int myDamage = 0;             // weapons: Damage; wheels: speed
  int myFireRate = 0;           // weapons: DPS; wheels: speed
  int handling = 0, speed = 0;  // declared; nothing fills or reads them
  Ref<Text> health;             // first stat label
  Ref<Text> throwbackForce;     // second stat label
  Ref<Text> price;              // empty once the part is owned
  Ref<Text> SelectedText;       // "SELECT", "SELECTED" or empty
  Ref<Image> diamondImage;      // shown only while the part is locked
  Ref<Text> needText;           // "need N more" while a locked part is out of reach
  bool isSelected = false;
  bool isUnlocked = false;
  // The record shown; only the one of the item's kind is set (index 0 in the others).
  RobotBody myReferenceBody;
  RobotWeapons myReferenceWeapon;
  RobotWheels myReferenceWheels;
  std::vector<std::shared_ptr<Material>> AllMaterials, AllWeaponsMats;  // declared; not read

  // Set the item up for a record: its model, stats, price and status.
  void SetItem(const RobotBody& robotBody);
  void setWeapon(const RobotWeapons& robotBody);
  void setWheel(const RobotWheels& robotBody);

  // The tap, one per kind (the kind decides which keys are written).
  void BuyThisItem() { Tap(PartKind::Body); }
  void BuyThisWeapon() { Tap(PartKind::Weapon); }
  void BuyThisWheel() { Tap(PartKind::Wheels); }

  // Clears the selected look; an owned part shows "SELECT" again. An item whose part is still
  // the saved selection of its kind keeps "SELECTED".
  void Reset() override;

  // Logs "Setting All Ui To children" and puts `sentElem` and its descendants on the layer
  // "UI", children before their parent.
  void SetToUIAllChildren(Transform* sentElem);

  // The label colours of the status table.
  static constexpr Color kSelectedColor = Color::green();
  static constexpr Color kLabelColor = Color::white();
  static constexpr Color kGreyedColor = Color(0.55f, 0.55f, 0.55f, 1);  // a price out of reach

  void OnEnable() override;
  void OnDisable() override;

 private:
  // Steps shared by the three kinds; returns the model, or null when the template made none.
  GameObject* MakeModel(const Prefab& prefab);
  // Destroys the placeholder and adds the "child" marker at the item's position.
  void FinishModel(GameObject* model, bool keepOnlyMarkedChildren);
  // The record's kind, number, free flag and price, as the set-up's common end needs them.
  struct Part {
    PartKind kind;
    int index;
    bool isFree;
    int price;
  };
  // The set-up's end, the same for the three kinds: price, model, the two stat labels, the
  // first part's key log and the status.
  void FinishItem(GameObject* model, bool keepOnlyMarkedChildren, const Part& part,
                  const std::string& stat1, const std::string& stat2);
  void ApplyStatus(PartKind kind, int index, bool isFree);
  void ShowOwned(const char* label, Color color);
  // A locked part's price, greyed with "need N more" while the wallet holds less.
  void ShowPrice();
  void DiamondsChanged(int amount);

  Color priceColor_ = kLabelColor;  // the template's price colour, for a price within reach
  void Tap(PartKind kind);
  int IndexOf(PartKind kind) const;
  // Whether the saved selection of the item's kind is its part.
  bool StillSelected() const;
};

}  // namespace ra::game
