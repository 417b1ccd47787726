/*
 * Changes the diamond balance with arithmetic that saturates instead of wrapping. Add stores the
 * new balance first, then reports the flow, then notifies listeners; the balance itself lives in
 * SavedProgress.
 */
#include "game/state/Wallet.h"

#include <algorithm>
#include <limits>

#include "game/state/SavedProgress.h"
#include "platform/services/Analytics.h"

namespace ra::game::Wallet {

namespace {
// Two ints' sum or product always fits a long long; this brings it back into the int range.
int Clamped(long long wide) {
  return static_cast<int>(std::clamp<long long>(wide, std::numeric_limits<int>::min(),
                                                std::numeric_limits<int>::max()));
}
}  // namespace

int SaturatingAdd(int a, int b) { return Clamped(static_cast<long long>(a) + b); }

int SaturatingMultiply(int a, int b) { return Clamped(static_cast<long long>(a) * b); }

void Add(int amount) {
  SavedProgress::SetDiamonds(std::max(0, SaturatingAdd(SavedProgress::Diamonds(), amount)));
  // The report carries the amount as asked, even where the balance stopped at a limit. The spend
  // is widened before negation because the lowest int has no positive counterpart.
  if (amount > 0)
    Analytics::NewResourceEvent(Analytics::ResourceFlowType::Source, "Diamonds",
                                static_cast<float>(amount), "Gem", "");
  else if (amount < 0)
    Analytics::NewResourceEvent(Analytics::ResourceFlowType::Sink, "Diamonds",
                                static_cast<float>(-static_cast<long long>(amount)), "Gem", "");
  // Raised last, so a listener that calls Balance() sees the new value.
  OnChanged.Raise(amount);
}

int Balance() { return SavedProgress::Diamonds(); }

}  // namespace ra::game::Wallet
