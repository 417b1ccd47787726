#pragma once
// ApplyDamage: the one place that decides where the health a contact costs is taken. In single
// player it comes off the robot here and now. In a multiplayer match both games must lose the
// same health, so it is sent as "RemoveHealthOnNetwork" to all (this game runs its share at
// once) on the hit robot's view, and the other game takes it off its copy.
//
// What each contact costs (whole health points), the same in both modes:
//   source   amount                            sent by (multiplayer)
//   Weapon   the attacker's Damage             the attacker's game
//   Flame    the attacker's Damage / 10        the attacker's game
//   Wall     5                                 the robot's own game
//   Ram      the rammer's ThrowBackForce       the robot's own game
// Each contact is sent by one game: a copy's weapons are off (RobotBuilder), and a copy's
// walls and rams are its own game's to report. Online a weapon hit costs the attacker's Damage,
// as offline, so a stronger weapon hurts the other robot more, not its buyer. Every report goes
// to both games, the sender's too, so both take off the same health whatever amount the sender
// chose. A game whose round has its result sends nothing until the rematch. A robot's end is
// not a hit: its own game judges it and says so (kGoneWord).

#include "platform/engine/Event.h"

namespace ra::game {

class RobotController;

enum class DamageSource { Weapon, Flame, Wall, Ram };

// "RemoveHealthOnNetwork" of this much on a robot's own view is its game's word that the robot
// is gone there; as a hit it would change nothing, so no hit is ever sent with it.
inline constexpr int kGoneWord = 0;

// Raised by ApplyDamage for every contact that costs health, before the health changes: the
// robot hit, by what, and how much health it costs. Both games of a multiplayer match raise it for
// what they saw (a wall hit in both, though only its owner sends it), so both hear it.
inline Event<const RobotController&, DamageSource, int> OnDamageApplied;

// `target` loses the health; `by` is the robot that dealt it (the target itself for a wall).
void ApplyDamage(RobotController& target, DamageSource source, const RobotController& by);

}  // namespace ra::game
