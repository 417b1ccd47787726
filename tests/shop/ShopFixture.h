#pragma once
// The whole game with its real content, headless, on a device that has played before (500
// diamonds, the first part of each kind owned and selected), with the garage one tap away.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/shop/BodyShopItem.h"
#include "game/shop/ShopPanel.h"
#include "game/state/GameManager.h"
#include "integration/GameRunFixture.h"
#include "platform/engine/Layers.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Strings.h"

namespace ra::game::test {

class ShopFixture : public app::GameRunFixture {
 protected:
  // Starts the game; `prefs` are written first, over the defaults of a played device.
  void StartWith(std::vector<std::pair<std::string, int>> prefs = {}) {
    for (const char* key : {"BodyUnlocked1", "WeaponUnlocked1", "WheelUnlocked1"})
      PlayerPrefs::SetInt(key, 1);
    Start(1, 5, false);
    for (auto& [key, value] : prefs) PlayerPrefs::SetInt(key, value);
    Frames(2);
  }

  // The menu's garage button, then a few frames for the lists to fill.
  void OpenGarage() {
    Press("Menu/GarageButton");
    ASSERT_TRUE(ShopPanel::instance) << "the garage button did not open the shop";
    Frames(3);
    for (const auto& line : log_.lines()) EXPECT_NE(line.type, LogType::Error) << line.text;
  }

  GameManager& state() { return *GameManager::_instance; }
  const std::vector<Ref<ShopItemSeam>>& List(PartKind kind) {
    switch (kind) {
      case PartKind::Body:
        return state().allShopBodies;
      case PartKind::Weapon:
        return state().allShopWeapons;
      case PartKind::Wheels:
        break;
    }
    return state().allShopWheels;
  }
  // The item of catalogue `index` (1-based) of a kind.
  BodyShopItem* Item(PartKind kind, int index) {
    const auto& list = List(kind);
    if (index < 1 || index > static_cast<int>(list.size())) return nullptr;
    return list[static_cast<std::size_t>(index - 1)].As<BodyShopItem>().get();
  }
};

}  // namespace ra::game::test
