#include "game/match/GameplayManager.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "platform/engine/Engine.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/SceneManager.h"
#include "platform/services/Analytics.h"

namespace ra::game {

namespace {
// The balance is a 32-bit int in the saved progress; an add past its range stops at the end
// instead of wrapping to a negative balance.
int SaturatingAdd(int a, int b) {
  const long long sum = static_cast<long long>(a) + b;
  return static_cast<int>(
      std::clamp<long long>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}
}  // namespace

void GameplayManager::Awake() {
  if (!instance)
    instance = this;
  else
    Destroy(gameObject());  // a copy from a reloaded scene; the first one lives on
  DontDestroyOnLoad(gameObject());
}

void GameplayManager::OnDestroy() {
  if (instance.get() == this) instance = nullptr;
}

void GameplayManager::AddDiamonds(int amount) {
  PlayerPrefs::SetInt("Diamonds", SaturatingAdd(PlayerPrefs::GetInt("Diamonds"), amount));
  totalDiamondsCaughtThisRound = SaturatingAdd(totalDiamondsCaughtThisRound, amount);
  if (amount > 0)
    Analytics::NewResourceEvent(Analytics::ResourceFlowType::Source, "Diamonds",
                                static_cast<float>(amount), "Gem", "");
  else if (amount < 0)
    Analytics::NewResourceEvent(Analytics::ResourceFlowType::Sink, "Diamonds",
                                static_cast<float>(-static_cast<long long>(amount)), "Gem", "");
}

void GameplayManager::SetMyLevel(int /*level*/) {}

}  // namespace ra::game
