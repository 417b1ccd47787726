// RobotController, combat: health and its bar, attacks, weapon damage, contacts with robots,
// walls, kill zones and diamonds, and destruction with its report to the match manager.

#include <cmath>
#include <string>

#include "game/match/GameplayManager.h"
#include "game/robot/RobotController.h"
#include "game/robot/RobotMatch.h"
#include "game/robot/WeaponManager.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Layers.h"
#include "platform/engine/Strings.h"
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
  if (value <= 0 && !isDestroyed) DestroyRobot();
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
  SetHealth(Health() - static_cast<float>(damage));
}

void RobotController::Attack() {
  if (auto* weapons = GetComponentInChildren<WeaponManager>()) weapons->Hit();
}

void RobotController::StopAttack() {
  if (auto* weapons = GetComponentInChildren<WeaponManager>()) weapons->StopHit();
}

// --- weapon damage ------------------------------------------------------------------------------

void RobotController::NewTriggerFunction(GameObject* other) {
  RobotController* target = other ? other->GetComponent<RobotController>() : nullptr;
  if (!target) return;
  if (robot_match::SinglePlayer()) {
    Debug::Log(other->name);
    target->SetHealth(target->Health() - static_cast<float>(myStats.Damage));
    return;
  }
  // Each game reports the hits it sees; the hit robot's own weapon damage is what is sent.
  if (auto* view = other->GetComponent<NetworkView>())
    view->RPC("RemoveHealthOnNetwork", RpcTarget::All, {target->myStats.Damage});
}

void RobotController::NewTriggerFunctionStay(GameObject* other) {
  RobotController* target = other ? other->GetComponent<RobotController>() : nullptr;
  if (!target) return;
  if (robot_match::SinglePlayer()) {
    Debug::Log(other->name);
    Debug::Log(Str("Reducing health ", myStats.Damage));
    target->SetHealth(target->Health() - static_cast<float>(myStats.Damage / 10));
    return;
  }
  if (auto* view = other->GetComponent<NetworkView>())
    view->RPC("RemoveHealthOnNetwork", RpcTarget::All, {target->myStats.Damage / 10});
}

// --- contacts
// -------------------------------------------------------------------------------------

void RobotController::OnTriggerEnter(Collider* other) {
  if (!other) return;
  GameObject* g = other->gameObject();
  if (OnDestroyerLayer(*g) && !isDestroyed) DestroyRobot();
  if (!g->CompareTag("diamond")) return;

  // A diamond pays once. The body and a weapon of one robot can touch it in the same step,
  // two robots can, and in multiplayer it stays until the master client removes it.
  Transform* parent = g->transform()->parent();
  GameObject* diamond = parent ? parent->gameObject() : g;
  if (diamond->destroying() || lastDiamond.get() == diamond) return;
  lastDiamond = diamond;

  GameplayManager* match = GameplayManager::instance;
  if (match) match->AddDiamonds(kDiamondValue);
  if (robot_match::SinglePlayer()) {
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
  if (OnDestroyerLayer(*other) && !isDestroyed) DestroyRobot();

  Vector3 c = collision.contacts[0].point;
  Vector3 n = (c - transform()->position()).normalized();
  // Pushed at floor height below the contact, so a push also tips the robot a little.
  Vector3 at(c.x, 0, c.z);
  Rigidbody* body = myBody.get();
  bool single = robot_match::SinglePlayer();

  if (other->CompareTag("wall")) {
    Debug::Log("Collided");
    if (body) body->AddForceAtPosition(n * -kWallPush, at);
    if (single) {
      SetHealth(Health() - kWallDamage);
    } else if (NetworkView* view = OwnView()) {
      // Both games see a robot hit a wall, its copy too; only its owner reports, or the hit
      // would cost it twice.
      view->RPC("RemoveHealthOnNetwork", RpcTarget::All, {static_cast<int>(kWallDamage)});
    }
    SpawnCollisionEffect(c);
    return;
  }
  if (!IsRobotTag(other->tag)) return;
  RobotController* rival = other->GetComponent<RobotController>();
  if (!rival) return;
  const int force = rival->myStats.ThrowBackForce;
  const float push = kRamPushPerForce * static_cast<float>(force);
  GameplayManager* match = GameplayManager::instance;

  if (!single) {
    // On each device only the own robot handles robot collisions.
    if (!other->CompareTag("OtherPlayer")) return;
    if (match) match->ProduceDiamonds(c + Vector3(0, kDiamondBurstHeight, 0));
    if (body) body->AddForceAtPosition(n * -push * 2, at);
    if (auto* view = GetComponent<NetworkView>())
      view->RPC("RemoveHealthOnNetwork", RpcTarget::All, {force});
    SpawnCollisionEffect(c);
    return;
  }
  // A computer robot rammed by the player's robot flies twice as far.
  const float k = CompareTag("CPU") && other->CompareTag("Player") ? 2.0f : 1.0f;
  if (CompareTag("Player") && match) match->ProduceDiamonds(c + Vector3(0, kDiamondBurstHeight, 0));
  if (body) body->AddForceAtPosition(n * -push * k, at);
  SetHealth(Health() - static_cast<float>(force));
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

  GameplayManager* match = GameplayManager::instance;
  if (!match) return;
  const bool mine = myType == RobotControllerType::PLAYER;
  if (!robot_match::SinglePlayer()) {
    if (mine)
      match->LoseMultiPlayer();
    else
      match->WinMultiplayer();
  } else if (mine) {
    match->GameOver();
  } else {
    match->checkForStageClear();
  }
}

NetworkView* RobotController::OwnView() const {
  NetworkView* view = GetComponent<NetworkView>();
  return view && view->isMine() ? view : nullptr;
}

}  // namespace ra::game
