/*
 * Runs one entry of a shop list, which shows a body, a weapon or a set of wheels. One of the three
 * setters is called with a catalogue record; it builds and poses the model, and FinishItem then
 * fills in the labels and the owned, selected or locked look. After that Tap buys or selects the
 * part, wallet changes redraw the price of a locked item, and Reset takes back the selected look
 * when another part of the kind is chosen. SavedProgress holds the lasting state; isUnlocked and
 * isSelected are this item's copy of it.
 */
#include "game/shop/BodyShopItem.h"

#include <charconv>
#include <string>

#include "game/robot/RobotBuilder.h"
#include "game/robot/WeaponManager.h"
#include "game/behaviours/RotateForeverInAxis.h"
#include "game/behaviours/detectOnDeletion.h"
#include "game/shop/ShopPanel.h"
#include "game/state/GameManager.h"
#include "game/state/Wallet.h"
#include "platform/animation/Animator.h"
#include "platform/content/Prefab.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Layers.h"
#include "platform/engine/Quaternion.h"
#include "platform/engine/Strings.h"

namespace ra::game {

namespace {

// A wheel's radius as the shop shows it: times 100, in the fewest digits that a float's
// seven significant ones give (0.25 shows 25, 0.42 shows 42, not 41.999996).
std::string RadiusLabel(float wheelRadius) {
  char buf[32];
  // Seven digits, a sign, a point and an exponent fit well within the 32 characters. to_chars
  // writes no terminating zero, so the string is built from the end pointer.
  const auto r =
      std::to_chars(buf, buf + sizeof buf, wheelRadius * 100, std::chars_format::general, 7);
  return std::string(buf, r.ptr);
}

// The first part's unlock and selected keys, each label followed by the key's value.
void LogIndexOneKeys(PartKind kind) {
  const int unlocked = SavedProgress::Unlocked(kind, 1) ? 1 : 0;
  const int selected = SavedProgress::Selected(kind);
  switch (kind) {
    case PartKind::Body:
      Debug::Log(Str("boyd1 unlocked ", unlocked));
      Debug::Log(Str(" Body Selected ", selected));
      break;
    case PartKind::Weapon:
      Debug::Log(Str("Weapon unlocked ", unlocked));
      Debug::Log(Str(" Weapon Selected ", selected));
      break;
    case PartKind::Wheels:
      Debug::Log(Str("Weapon unlocked ", unlocked));
      Debug::Log(Str(" Wheel Selected ", selected));
      break;
  }
}

}  // namespace

// Returns null, after logging, when there is no model. The setters then skip the posing but still
// fill in price, labels and status, so the item stays usable.
GameObject* BodyShopItem::MakeModel(const Prefab& prefab) {
  Transform* item = transform();
  GameObject* model = Instantiate(prefab, item);
  if (!model) {
    Debug::LogError(Str("BodyShopItem: ", gameObject()->name,
                        " has no model; the catalogue record names no usable template"));
    return nullptr;
  }
  Transform* m = model->transform();
  m->SetLocalPosition(Vector3(0, 0, kModelDepth));
  // The placeholder is the item template's first child, so it comes before the new model.
  if (item->childCount() > 1) m->SetLocalScale(item->GetChild(0)->localScale());
  return model;
}

void BodyShopItem::FinishItem(GameObject* model, bool keepOnlyMarkedChildren, const Part& part,
                              const std::string& stat1, const std::string& stat2) {
  myPrice = part.price;
  // Must be read before ApplyStatus below, which may grey the label; ShowPrice and ShowOwned
  // restore this colour later.
  if (price) priceColor_ = price->color;
  FinishModel(model, keepOnlyMarkedChildren);
  if (health) health->text = stat1;
  if (throwbackForce) throwbackForce->text = stat2;
  if (part.index == 1) LogIndexOneKeys(part.kind);
  ApplyStatus(part.kind, part.index, part.isFree);
}

void BodyShopItem::FinishModel(GameObject* model, bool keepOnlyMarkedChildren) {
  Transform* item = transform();
  // The first child is the placeholder whose scale MakeModel has already copied, so it can go now.
  // A lone child is left in place.
  if (item->childCount() > 1) Destroy(item->GetChild(0)->gameObject());
  if (!model) return;
  Transform* m = model->transform();
  if (keepOnlyMarkedChildren)
    for (Transform* child : m->children())
      if (!child->gameObject()->GetComponent<detectOnDeletion>()) Destroy(child->gameObject());
  // Made after the loop above, which would otherwise remove it as an unmarked child. It is
  // parented first and then placed in world space, so it sits at the item's own position despite
  // the model's depth offset.
  GameObject* marker = GameObject::Create("child");
  marker->transform()->SetParent(m, false);
  marker->transform()->SetPosition(item->position());
}

void BodyShopItem::SetItem(const RobotBody& robotBody) {
  myReferenceBody = robotBody;
  GameObject* model = MakeModel(robotBody.BodyReference);
  if (model) {
    model->AddComponent<RotateForeverInAxis>()->myAxis = RotateForeverInAxis::axis::Y;
    model->transform()->SetRotation(Quaternion::identity());
    SetToUIAllChildren(model->transform());
  }
  myHealth = robotBody.BodyHealth;
  myThrowBackForce = robotBody.ThrowBackForce;
  FinishItem(model, true, {PartKind::Body, robotBody.index, robotBody.isFreeItem, robotBody.price},
             Str(myHealth), Str(myThrowBackForce));
}

// Poses the weapon as a still display piece. A single weapon is shown by its "WM" child and any
// other by its "WL" child; "WR" is removed in both cases.
void BodyShopItem::setWeapon(const RobotWeapons& robotBody) {
  myReferenceWeapon = robotBody;
  GameObject* model = MakeModel(robotBody.weaponPrefab);
  if (model) {
    Transform* m = model->transform();
    if (auto* animator = model->GetComponent<Animator>()) animator->SetEnabled(false);
    auto* manager = model->GetComponent<WeaponManager>();
    // Disabled but not removed, because isSingleWeapon is still read from it below.
    if (manager) manager->SetEnabled(false);
    if (Transform* wr = m->Find("WR")) Destroy(wr->gameObject());
    if (manager && manager->isSingleWeapon) {
      if (Transform* wm = m->Find("WM")) wm->SetLocalPosition(Vector3(-1, 0.64f, -1));
      m->SetLocalRotation(Quaternion::Euler(0, 90, -90));
    } else {
      // Also the way for a model without a WeaponManager.
      if (Transform* wl = m->Find("WL")) {
        wl->SetLocalPosition(Vector3(0, 1, 1));
        wl->SetLocalRotation(Quaternion::identity());
      }
      Vector3 p = m->localPosition();
      // MakeModel put the model at x 0, so it ends up at -120. The fixed scale of 50 below
      // replaces the one copied from the placeholder.
      p.x -= 120;
      m->SetLocalPosition(p);
      m->SetLocalRotation(Quaternion::Euler(0, 90, 0));
      m->SetLocalScale(Vector3(50, 50, 50));
    }
    SetToUIAllChildren(m);
  }
  myDamage = robotBody.Damage;
  myFireRate = robotBody.DPS;
  FinishItem(model, false,
             {PartKind::Weapon, robotBody.index, robotBody.isFreeItem, robotBody.price},
             Str(myDamage), Str(myFireRate));
}

void BodyShopItem::setWheel(const RobotWheels& robotBody) {
  myReferenceWheels = robotBody;
  GameObject* model = MakeModel(robotBody.wheels);
  if (model) {
    Transform* m = model->transform();
    // Three of the wheels are removed, so that "FL" alone stands for the set.
    for (const char* name : {"FR", "BR", "BL"})
      if (Transform* t = m->Find(name)) Destroy(t->gameObject());
    if (Transform* fl = m->Find("FL")) fl->SetLocalPosition(Vector3(0, 2, 0));
    // Doubles the scale MakeModel copied from the placeholder: 30 would become 60.
    m->SetLocalScale(m->localScale() * 2);
    // The whole model goes on "UI": a wheel's meshes sit deeper than its first two levels,
    // and a mesh left on another layer would show in the arena camera instead of the shop.
    RobotBuilder::SetLayerDeep(m, LayerMask::NameToLayer("UI"));
    model->AddComponent<RotateForeverInAxis>()->myAxis = RotateForeverInAxis::axis::Y;
  }
  // For wheels both fields hold the speed; the labels are given the radius and the speed directly.
  myDamage = robotBody.speed;
  myFireRate = robotBody.speed;
  FinishItem(model, false,
             {PartKind::Wheels, robotBody.index, robotBody.isFreeItem, robotBody.price},
             RadiusLabel(robotBody.wheelRadius), Str(robotBody.speed));
}

// Sets the look from the saved progress, with the selected part tested first, then the owned, then
// the locked. A free part counts as owned here without an unlock key being written.
void BodyShopItem::ApplyStatus(PartKind kind, int index, bool isFree) {
  const bool unlocked = SavedProgress::Unlocked(kind, index);
  const bool selected = SavedProgress::Selected(kind) == index;
  if (selected && !unlocked) return;  // the template's look stays
  if (selected) {
    isSelected = isUnlocked = true;
    ShowOwned("SELECTED", kSelectedColor);
  } else if (isFree || unlocked) {
    isSelected = false;
    isUnlocked = true;
    ShowOwned("SELECT", kLabelColor);
  } else {
    isSelected = isUnlocked = false;
    if (diamondImage) diamondImage->gameObject()->SetActive(true);
    ShowPrice();
  }
}

void BodyShopItem::ShowPrice() {
  // With a price of 500 and a balance of 320, missing is 180: the price is greyed and the hint
  // reads "need 180 more". At a balance of exactly 500 it is 0, so the price keeps its own colour
  // and the hint is empty.
  const int missing = myPrice - Wallet::Balance();
  if (price) {
    price->text = Str(myPrice);
    price->color = missing > 0 ? kGreyedColor : priceColor_;
  }
  if (needText) needText->text = missing > 0 ? Str("need ", missing, " more") : std::string();
  if (SelectedText) {
    SelectedText->text.clear();
    SelectedText->color = kLabelColor;
  }
}

void BodyShopItem::OnEnable() { Wallet::OnChanged.Add(this, &BodyShopItem::DiamondsChanged); }

void BodyShopItem::OnDisable() { Wallet::OnChanged.Remove(this, &BodyShopItem::DiamondsChanged); }

void BodyShopItem::DiamondsChanged(int) {
  // Only a locked item that was set up shows a price (the template's look has none).
  if (!isUnlocked && price && !price->text.empty()) ShowPrice();
}

void BodyShopItem::ShowOwned(const char* label, Color color) {
  if (price) {
    price->text.clear();
    price->color = priceColor_;
  }
  if (needText) needText->text.clear();
  if (diamondImage) diamondImage->gameObject()->SetActive(false);
  if (SelectedText) {
    SelectedText->text = label;
    SelectedText->color = color;
  }
}

// An item carries a record for each kind but only one is filled by its setter. Real parts count
// from 1, so callers take a lower index to mean that the item is not of that kind.
int BodyShopItem::IndexOf(PartKind kind) const {
  switch (kind) {
    case PartKind::Body:
      return myReferenceBody.index;
    case PartKind::Weapon:
      return myReferenceWeapon.index;
    case PartKind::Wheels:
      return myReferenceWheels.index;
  }
  return 0;
}

// Buying and selecting are separate taps: the first pays and unlocks, the next one puts the part
// on the robot. A tap on the selected part does nothing.
void BodyShopItem::Tap(PartKind kind) {
  const int index = IndexOf(kind);
  if (index < 1) {
    // A template wired to another kind's tap: its keys would name a part this item is not.
    Debug::LogError(Str("BodyShopItem: ", gameObject()->name, "'s button buys a ",
                        SavedProgress::SelectedKey(kind),
                        " part but the item shows another kind; wire the tap of its own kind"));
    return;
  }
  if (!isUnlocked) {
    if (Wallet::Balance() < myPrice) return;  // too few diamonds: nothing happens
    Wallet::Add(-myPrice);
    SavedProgress::SetUnlocked(kind, index);
    isSelected = false;
    isUnlocked = true;
    // Comes after the payment and the flags, so it has the last word over a price label that a
    // wallet change redraws while the item still counts as locked.
    ShowOwned("SELECT", kLabelColor);
    return;
  }
  if (isSelected) return;
  // Saved before the lists are reset, because Reset compares each item with the saved selection:
  // the old part of this kind then loses its mark and the other kinds keep theirs.
  SavedProgress::SetSelected(kind, index);
  if (GameManager* state = GameManager::_instance.get()) state->resetAllShopBodies();
  isSelected = isUnlocked = true;
  // Comes after the reset, which would turn this item's label back to "SELECT".
  ShowOwned("SELECTED", kSelectedColor);
  // Last, so that the robot is rebuilt when the new selection is already saved.
  if (ShopPanel* shop = ShopPanel::instance.get()) shop->RecreateRobot();
}

void BodyShopItem::Reset() {
  // A selection resets the three lists, but only its own kind's selection changed: an item
  // whose part is still the selected one of its kind keeps saying so, or the other two lists
  // would show no selected part at all while the robot still uses them.
  if (isSelected && StillSelected()) return;
  // A locked item is left alone and keeps showing its price.
  if (isUnlocked) ShowOwned("SELECT", kLabelColor);
  isSelected = false;
}

bool BodyShopItem::StillSelected() const {
  // The first kind with an index of 1 or more is the item's own, and only that kind's selection is
  // compared. An item that was never set up counts as not selected.
  for (PartKind kind : {PartKind::Body, PartKind::Weapon, PartKind::Wheels})
    if (IndexOf(kind) >= 1) return SavedProgress::Selected(kind) == IndexOf(kind);
  return false;
}

// Moves the model and everything below it to the "UI" layer, however deep.
void BodyShopItem::SetToUIAllChildren(Transform* sentElem) {
  Debug::Log("Setting All Ui To children");
  RobotBuilder::SetLayerDeep(sentElem, LayerMask::NameToLayer("UI"));
}

}  // namespace ra::game
