#pragma once
// Wallet: the diamond balance. Every change of the saved balance goes through Add: the match's
// pickups and level rewards, the shop's purchases, the developer's gift. It saves the new
// balance at once, reports the flow to analytics and tells the listeners (the match manager
// keeps the round's total and the diamond label) by OnChanged.

#include "platform/engine/Event.h"

namespace ra::game::Wallet {

// Raised after every Add with the amount added (negative for a spend, 0 for none).
inline Event<int> OnChanged;

// Positive adds, negative spends; callers that spend check Balance() first. The balance is a
// 32-bit int in the saved progress that never goes below 0 (a negative one is unusable saved
// progress): it stops at 0 and at the top of the int range instead of wrapping.
void Add(int amount);
int Balance();

// a + b and a * b, stopping at the ends of the int range instead of wrapping: a payer that
// works out its amount (a multiple of the level) passes it through these before Add.
int SaturatingAdd(int a, int b);
int SaturatingMultiply(int a, int b);

}  // namespace ra::game::Wallet
