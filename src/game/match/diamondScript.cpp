/*
 * Launches a diamond and takes it out of the match. Three match events and the height check all
 * lead to LocalDestroy, where a flag lets the first request through and the kind of match decides
 * how the object is removed. DestroyThisObj is a separate way out that asks for ownership and does
 * not touch the flag.
 */
#include "game/match/diamondScript.h"

#include "game/match/GameplayManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"
#include "platform/network/NetworkClient.h"
#include "platform/network/NetworkView.h"
#include "platform/physics/Rigidbody.h"

namespace ra::game {

void diamondScript::OnEnable() {
  GameplayManager::OnMultiplayerRestarted.Add(this, &diamondScript::LocalDestroy);
  GameplayManager::OnGameStarted.Add(this, &diamondScript::LocalDestroy);
  GameplayManager::onGameLeave.Add(this, &diamondScript::LocalDestroy);
}

// Mirrors OnEnable entry by entry; a handler left behind would still be called on a diamond that
// is disabled or gone.
void diamondScript::OnDisable() {
  GameplayManager::OnMultiplayerRestarted.Remove(this, &diamondScript::LocalDestroy);
  GameplayManager::OnGameStarted.Remove(this, &diamondScript::LocalDestroy);
  GameplayManager::onGameLeave.Remove(this, &diamondScript::LocalDestroy);
}

void diamondScript::Start() {
  if (Rigidbody* body = GetComponent<Rigidbody>()) {
    // Drawn in the order x, y, z, then the three spin values.
    float x = Random::gameplay().Range(-10.0f, 10.0f);
    // The vertical speed starts at 0, so a diamond is never thrown downwards.
    float y = Random::gameplay().Range(0.0f, 10.0f);
    float z = Random::gameplay().Range(-10.0f, 10.0f);
    body->SetVelocity({x, y, z});
    float sx = Random::gameplay().Range(-600.0f, 600.0f);
    float sy = Random::gameplay().Range(-600.0f, 600.0f);
    float sz = Random::gameplay().Range(-600.0f, 600.0f);
    body->SetAngularVelocity({sx, sy, sz});
  }
}

void diamondScript::Update() {
  if (transform()->position().y < kFloor) LocalDestroy();
}

void diamondScript::LocalDestroy() {
  if (isDestroyed) return;
  isDestroyed = true;
  const GameplayManager* match = GameplayManager::instance.get();
  // Having no match manager is treated like single player: the object is destroyed locally.
  if (!match || match->SinglePlayer()) {
    Destroy(gameObject());
    return;
  }
  NetworkClient* client = NetworkClient::Find();
  NetworkView* view = GetComponent<NetworkView>();
  if (client && view && client->isMasterClient()) client->DestroyOnNetwork(view->viewID);
}

void diamondScript::DestroyThisObj() {
  NetworkClient* client = NetworkClient::Find();
  NetworkView* view = GetComponent<NetworkView>();
  if (client && view && view->isMine()) client->DestroyOnNetwork(view->viewID);
}

}  // namespace ra::game
