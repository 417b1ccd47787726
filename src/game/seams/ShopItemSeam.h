#pragma once
// ShopItemSeam: what the persistent game state asks of a shop item it keeps in its lists
// (GameManager::allShopBodies and the others): to drop its "SELECTED" look. BodyShopItem
// (game/shop) is the one implementation; the state sits below the shop and knows only this.

#include "platform/engine/Behaviour.h"

namespace ra::game {

class ShopItemSeam : public Behaviour {
 public:
  // The item's part is no longer shown as the selected one of its kind.
  virtual void Reset() = 0;
};

}  // namespace ra::game
