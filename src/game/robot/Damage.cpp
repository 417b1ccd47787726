#include "game/robot/Damage.h"

#include "game/robot/RobotController.h"
#include "game/seams/MatchSeam.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Strings.h"
#include "platform/network/NetworkView.h"

namespace ra::game {

namespace {

// The same in both modes: what the attacker deals (the robot itself for a wall).
int Amount(DamageSource source, const RobotController& by) {
  switch (source) {
    case DamageSource::Weapon:
      return by.myStats.Damage;
    case DamageSource::Flame:
      return by.myStats.Damage / 10;
    case DamageSource::Wall:
      return static_cast<int>(RobotController::kWallDamage);
    case DamageSource::Ram:
      return by.myStats.ThrowBackForce;
  }
  return 0;
}

}  // namespace

void ApplyDamage(RobotController& target, DamageSource source, const RobotController& by) {
  const int amount = Amount(source, by);
  OnDamageApplied.Raise(target, source, amount);
  target.Flash();
  if (MatchSeam::IsSinglePlayer()) {
    if (source == DamageSource::Weapon || source == DamageSource::Flame)
      Debug::Log(target.gameObject()->name);
    if (source == DamageSource::Flame) Debug::Log(Str("Reducing health ", by.myStats.Damage));
    target.SetHealth(target.Health() - static_cast<float>(amount));
    return;
  }
  // A round that has its result here takes no more hits. A hit sent now would also be run by
  // the other game after its rematch reset: this game asks for a rematch only after its
  // result, and a hit sent after the ask can reach the other game behind the restart (the
  // server orders each game's messages, and the restart goes out once both have asked), where
  // it would cost the new round health that this game never took off.
  if (MatchSeam::IsRoundDecided()) return;
  NetworkView* view = target.GetComponent<NetworkView>();
  if (!view) return;
  // Both games see a robot hit a wall, its copy too; only its owner reports, or the hit would
  // cost it twice.
  if (source == DamageSource::Wall && !view->isMine()) return;
  // Nothing to take (a flame thrower of under 10 damage): sent, it would say the robot is gone.
  if (amount == kGoneWord) return;
  view->RPC("RemoveHealthOnNetwork", RpcTarget::All, {amount});
}

}  // namespace ra::game
