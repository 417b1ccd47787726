/*
 * Binds the shop's four component classes to the names content uses for them, together with the
 * fields content can fill in and the methods it can call by name. One function does it all by
 * chaining calls on the shared registry. The strings are separate from the C++ identifiers, so
 * renaming a member does not rename what content looks up.
 */
#include "game/shop/ShopRegistration.h"

#include "game/shop/BodiesPanel.h"
#include "game/shop/BodyShopItem.h"
#include "game/shop/ChangeShaderToStoreShader.h"
#include "game/shop/ShopPanel.h"
#include "platform/content/ComponentRegistry.h"

namespace ra::game {

void RegisterShopComponents() {
  auto& registry = ComponentRegistry::Get();
  registry.Add<ShopPanel>("ShopPanel")
      .Field("BodyReference", &ShopPanel::BodyReference)
      .Field("WeaponReference", &ShopPanel::WeaponReference)
      .Field("WheelReference", &ShopPanel::WheelReference)
      .Field("bodiesParent", &ShopPanel::bodiesParent)
      .Field("weaponsParent", &ShopPanel::weaponsParent)
      .Field("wheelsParent", &ShopPanel::wheelsParent)
      .Method("RecreateRobot", &ShopPanel::RecreateRobot)
      .Method("CloseShope", &ShopPanel::CloseShope)
      .Method("ActivateMainPanel", &ShopPanel::ActivateMainPanel);
  // The tap handlers take no argument, so the method name a button is bound to decides the part
  // kind. Prices, stats and flags are not registered, as set-up derives them from the record and
  // saved progress.
  registry.Add<BodyShopItem>("BodyShopItem")
      .Field("health", &BodyShopItem::health)
      .Field("throwbackForce", &BodyShopItem::throwbackForce)
      .Field("price", &BodyShopItem::price)
      .Field("SelectedText", &BodyShopItem::SelectedText)
      .Field("needText", &BodyShopItem::needText)
      .Field("diamondImage", &BodyShopItem::diamondImage)
      .Method("BuyThisItem", &BodyShopItem::BuyThisItem)
      .Method("BuyThisWeapon", &BodyShopItem::BuyThisWeapon)
      .Method("BuyThisWheel", &BodyShopItem::BuyThisWheel);
  registry.Add<ChangeShaderToStoreShader>("ChangeShaderToStoreShader")
      .Field("storeShaderName", &ChangeShaderToStoreShader::storeShaderName);
  registry.Add<BodiesPanel>("BodiesPanel")
      .Field("setPos", &BodiesPanel::setPos)
      .Field("vertPos", &BodiesPanel::vertPos);
}

}  // namespace ra::game
