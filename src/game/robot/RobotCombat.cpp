// RobotController, combat: health and its bar, attacks, weapon damage, contacts with robots,
// walls, kill zones and diamonds, and destruction with its report to the match manager.

#include <algorithm>
#include <cmath>
#include <string>

#include "game/robot/Damage.h"
#include "game/robot/RobotController.h"
#include "game/robot/RocketScript.h"
#include "game/robot/WeaponManager.h"
#include "game/seams/MatchSeam.h"
#include "game/state/Wallet.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Layers.h"
#include "platform/engine/Strings.h"
#include "platform/engine/Time.h"
#include "platform/network/NetworkView.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace ra::game {

namespace {

bool IsRobotTag(const std::string& tag) {
  return tag == "Player" || tag == "CPU" || tag == "OtherPlayer";
}

bool OnDestroyerLayer(const GameObject& g) {
  return g.layer == LayerMask::NameToLayer("destroyer");
}

// The other player's robot as this game holds it in a multiplayer match.
bool IsOpponentsCopy(RobotController& robot) {
  if (MatchSeam::IsSinglePlayer()) return false;
  const NetworkView* view = robot.GetComponent<NetworkView>();
  return view && !view->isMine();
}

}  // namespace

// --- health --------------------------------------------------------------------------------------

void RobotController::SetHealth(float value) {
  health = value;
  // A full-health value of 0 (a body without health, a scaling to nothing) shows an empty bar.
  if (Image* bar = healthbar.get())
    bar->fillAmount = myStats.myHealth > 0 ? value / static_cast<float>(myStats.myHealth) : 0.0f;
  if (Text* text = healthText.get())
    text->text = Str(static_cast<int>(value), "/", myStats.myHealth);
  // Once: a destroyed robot that keeps losing health makes no second explosion or report.
  if (value > 0 || isDestroyed) return;
  // A robot's end is judged by its own game alone, which tells the other (DestroyRobot). Out of
  // health here, the copy may still stand in its own game: this game's hits reach it later, and
  // this game's robot may be gone there first, by hits still on their way here. Were the end
  // judged by both games, each could end the other's robot first, and both would win.
  if (IsOpponentsCopy(*this)) {
    if (MatchSeam* match = MatchSeam::Current()) match->CopyOutOfHealth();
    return;
  }
  DestroyRobot();
}

void RobotController::ImproveHealth(float amount) {
  myStats.myHealth = static_cast<int>(health * amount);
  SetHealth(health * amount);
}

void RobotController::AdHealth() { SetHealth(Health() + kDeveloperHealthStep); }
void RobotController::RemoveHealth() { SetHealth(Health() - kDeveloperHealthStep); }
void RobotController::RemoveHealthOnNetwork(int damage) {
  // Every sender reports a weapon's damage, a ram's force or a wall's 5: never below 0. A
  // negative amount would heal a robot from the other game.
  if (damage < 0) {
    Debug::LogError(Str("RobotController on '", name(), "': \"RemoveHealthOnNetwork\" with ",
                        damage, " from the other game; damage is never negative, ignored"));
    return;
  }
  // The other game's word that its robot is gone there. It may come before the hit that took
  // the last health: a game runs that hit at once, and it goes out after the word.
  if (damage == kGoneWord && IsOpponentsCopy(*this)) {
    if (!isDestroyed) DestroyRobot();
    return;
  }
  if (damage > 0) Flash();
  SetHealth(Health() - static_cast<float>(damage));
}

void RobotController::Attack() {
  if (auto* weapons = GetComponentInChildren<WeaponManager>()) weapons->Hit();
  if (myStats.isRocketShooter) FireRocketWhenLoaded();
}

void RobotController::FireRocketWhenLoaded() {
  if (!rocketPrefab.valid() || myStats.FireRate <= 0 || Time::time() < rocketLoadedAt_) return;
  rocketLoadedAt_ =
      Time::time() + 1.0f / (static_cast<float>(myStats.FireRate) * kRocketsPerFireRate);
  Transform* mount = (rocketFromRight_ ? shoulderMountR : shoulderMountL).get();
  rocketFromRight_ = !rocketFromRight_;
  Transform* root = transform();
  const Vector3 base = mount ? mount->position() : root->position();
  const Vector3 from = base + root->forward() * kRocketMuzzle;
  const Vector3 aim = root->position() + root->forward() * kAttackRange +
                      Vector3(0, base.y - root->position().y, 0);
  GameObject* rocket =
      Instantiate(rocketPrefab, from, Quaternion::LookRotation(aim - from, root->up()));
  auto* script = rocket ? rocket->GetComponent<RocketScript>() : nullptr;
  if (!script) {
    Debug::LogError(Str("RobotController on '", name(),
                        "': the rocket template has no RocketScript; add one to it"));
    if (rocket) Destroy(rocket);
    rocketPrefab = Prefab();
    return;
  }
  script->shooter = this;
  // The other player's copy never attacks here; should it, its game reports its hits.
  script->harmful = !IsOpponentsCopy(*this);
}

void RobotController::StopAttack() {
  if (auto* weapons = GetComponentInChildren<WeaponManager>()) weapons->StopHit();
}

// --- weapon damage ------------------------------------------------------------------------------

void RobotController::NewTriggerFunction(GameObject* other) {
  RobotController* target = other ? other->GetComponent<RobotController>() : nullptr;
  if (!target) return;
  ApplyDamage(*target, DamageSource::Weapon, *this);
}

void RobotController::NewTriggerFunctionStay(GameObject* other) {
  RobotController* target = other ? other->GetComponent<RobotController>() : nullptr;
  if (!target) return;
  ApplyDamage(*target, DamageSource::Flame, *this);
}

// --- contacts
// -------------------------------------------------------------------------------------

void RobotController::OnTriggerEnter(Collider* other) {
  if (!other) return;
  GameObject* g = other->gameObject();
  if (OnDestroyerLayer(*g)) EnterKillZone();
  if (!g->CompareTag("diamond")) return;

  // A diamond pays once. The body and a weapon of one robot can touch it in the same step,
  // two robots can, and in multiplayer it stays until the master client removes it.
  Transform* parent = g->transform()->parent();
  GameObject* diamond = parent ? parent->gameObject() : g;
  if (diamond->destroying() || lastDiamond.get() == diamond) return;
  lastDiamond = diamond;

  Wallet::Add(kDiamondValue);
  if (MatchSeam::IsSinglePlayer()) {
    if (parent) Destroy(parent->gameObject());
    return;
  }
  if (OwnView() && parent)
    if (auto* view = parent->gameObject()->GetComponent<NetworkView>())
      view->RPC("DestroyThisObj", RpcTarget::MasterClient);
}

void RobotController::OnCollisionEnter(const Collision& collision) {
  GameObject* other = collision.gameObject;
  if (!other || collision.contacts.empty()) return;
  if (OnDestroyerLayer(*other)) EnterKillZone();

  Vector3 c = collision.contacts[0].point;
  Vector3 n = (c - transform()->position()).normalized();
  // Pushed at floor height below the contact, so a push also tips the robot a little.
  Vector3 at(c.x, 0, c.z);
  Rigidbody* body = myBody.get();
  bool single = MatchSeam::IsSinglePlayer();

  if (other->CompareTag("wall")) {
    Debug::Log("Collided");
    if (body) body->AddForceAtPosition(n * -kWallPush, at);
    ApplyDamage(*this, DamageSource::Wall, *this);
    SpawnCollisionEffect(c);
    return;
  }
  if (!IsRobotTag(other->tag)) return;
  RobotController* rival = other->GetComponent<RobotController>();
  if (!rival) return;
  const float push = kRamPushPerForce * static_cast<float>(rival->myStats.ThrowBackForce);
  MatchSeam* match = MatchSeam::Current();

  if (!single) {
    // On each device only the own robot handles robot collisions.
    if (!other->CompareTag("OtherPlayer")) return;
    if (match) match->DiamondBurst(c + Vector3(0, kDiamondBurstHeight, 0));
    if (body) body->AddForceAtPosition(n * -push * 2, at);
    ApplyDamage(*this, DamageSource::Ram, *rival);
    SpawnCollisionEffect(c);
    return;
  }
  // A computer robot rammed by the player's robot flies twice as far.
  const float k = CompareTag("CPU") && other->CompareTag("Player") ? 2.0f : 1.0f;
  if (CompareTag("Player") && match) match->DiamondBurst(c + Vector3(0, kDiamondBurstHeight, 0));
  if (body) body->AddForceAtPosition(n * -push * k, at);
  ApplyDamage(*this, DamageSource::Ram, *rival);
  SpawnCollisionEffect(c);
}

void RobotController::SpawnCollisionEffect(Vector3 point) {
  if (collisionParticles.valid()) Instantiate(collisionParticles, point, Quaternion::identity());
}

// --- destruction
// -----------------------------------------------------------------------------------

void RobotController::DestroyRobot() {
  isDestroyed = true;
  if (explosionParticles.valid()) {
    // The effect keeps its template's own rotation.
    if (GameObject* effect = Instantiate(explosionParticles))
      effect->transform()->SetPosition(transform()->position());
  }
  gameObject()->SetActive(false);

  // The other game keeps its copy of this robot until it hears that the robot is gone here. A
  // game whose round has its result says no more: a word after its win would let the other
  // game win too.
  if (NetworkView* view = OwnView(); view && !MatchSeam::IsRoundDecided())
    view->RPC("RemoveHealthOnNetwork", RpcTarget::Others, {kGoneWord});
  if (MatchSeam* match = MatchSeam::Current())
    match->RobotDestroyed(*gameObject(), myType == RobotControllerType::PLAYER);
}

void RobotController::EnterKillZone() {
  if (isDestroyed) return;
  // In a multiplayer match a kill zone is the robot's owner's to judge. The copy in the other
  // game trails its robot: it may touch a zone the robot never reached, or miss one it fell
  // into, and one game would end a round that the other never saw end. So the owner sends
  // the robot's whole health as a hit, which ends the robot in its own game at once and, by
  // the word that follows (DestroyRobot), in the other: the copy waits for that. A round that
  // has its result sends nothing (ApplyDamage), so there it simply goes.
  NetworkView* view = MatchSeam::IsSinglePlayer() ? nullptr : GetComponent<NetworkView>();
  if (!view || MatchSeam::IsRoundDecided()) {
    DestroyRobot();
    return;
  }
  if (!view->isMine()) return;
  // Health is sent in whole points, and at least one: a robot at 0.5 goes too.
  const int all = std::max(1, static_cast<int>(std::ceil(health)));
  view->RPC("RemoveHealthOnNetwork", RpcTarget::All, {all});
}

NetworkView* RobotController::OwnView() const {
  NetworkView* view = GetComponent<NetworkView>();
  return view && view->isMine() ? view : nullptr;
}

}  // namespace ra::game
