/*
 * Runs a two-player match from both sides: the same code is in each game, and the master client
 * test decides which half acts. Start on the master client builds the arena and its robot, then
 * announces both; the other game answers from ReceiveRobot, which calls StartClient to build and
 * announce its own. The master client's ReceiveRobot makes the same call, but there it ends after
 * the round reset. Shared state hangs on the match manager: the waves hold the own robot, this
 * class the opponent's copy. The two rematch flags carry the handshake until Restart clears them.
 */
#include "game/match/MultiplayerMatch.h"

#include <memory>
#include <sstream>

#include "game/levels/LevelManager.h"
#include "game/match/GameplayManager.h"
#include "game/match/MatchArenas.h"
#include "game/match/MatchWaves.h"
#include "game/robot/RobotBuilder.h"
#include "game/robot/RobotController.h"
#include "game/robot/WheelNetworkSync.h"
#include "game/seams/RoomSeam.h"
#include "game/seams/SocialSeam.h"
#include "game/behaviours/UiManager.h"
#include "game/state/GameManager.h"
#include "game/state/PartCatalogue.h"
#include "game/state/SavedProgress.h"
#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Strings.h"
#include "platform/network/NetworkClient.h"
#include "platform/network/NetworkRigidbodySync.h"
#include "platform/network/NetworkTransformSync.h"
#include "platform/network/NetworkView.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture2D.h"
#include "platform/ui/Image.h"

namespace ra::game {

namespace {

std::string PositionText(Vector3 p) {
  std::ostringstream out;
  out << p;
  return out.str();
}

// The selected part of each kind, as the 0-based catalogue position the robot message carries.
int SelectedPosition(PartKind kind) { return SavedProgress::Selected(kind) - 1; }

}  // namespace

std::shared_ptr<Sprite> MultiplayerMatch::PictureSprite(std::shared_ptr<Texture2D> texture) {
  // The size is read before the texture is moved away on the next statement. The texture must not
  // be null here; ReceiveProfile tests that before calling.
  const Rect whole{0, 0, static_cast<float>(texture->width()),
                   static_cast<float>(texture->height())};
  return Sprite::Create(std::move(texture), whole, {0, 0});
}

// --- profiles ------------------------------------------------------------------------------

void MultiplayerMatch::SendProfile() {
  // Without a level manager the opponent is told level 1.
  LevelManager* levels = LevelManager::instance.get();
  if (NetworkView* view = match_.GetComponent<NetworkView>())
    view->RPC("RecieveTargetProfilePic", RpcTarget::Others,
              {SocialSeam::UserId(), match_.myFirstName, Str(levels ? levels->myCurrentLevel : 1)});
}

void MultiplayerMatch::SendBackendId() {
  if (NetworkView* view = match_.GetComponent<NetworkView>())
    view->RPC("RecieveOtherPlayersPlayFabID", RpcTarget::Others, {SocialIds::playFabId});
}

void MultiplayerMatch::ReceiveProfile(const std::string& userID, const std::string& name,
                                      const std::string& level) {
  // Stored before the fetch, because the callback compares its own userID with this field to
  // decide whether the picture still belongs to the current opponent.
  otherSocialId_ = userID;
  if (SocialSeam* social = SocialSeam::Current()) {
    // The callback may run after the match manager is gone, so it holds a Ref that then tests
    // false instead of `this`, which lives inside that manager.
    Ref<GameplayManager> self(&match_);
    social->FetchPicture(userID, [self, userID](std::shared_ptr<Texture2D> texture) {
      // A failed picture leaves the one shown before; a late one of an opponent from an
      // earlier room is not this room's.
      MultiplayerMatch* mp = self ? &self->multiplayer : nullptr;
      if (!texture || !mp || mp->otherSocialId_ != userID) return;
      mp->otherPicture_ = PictureSprite(std::move(texture));
      if (self->otherPorfilePicHolder) self->otherPorfilePicHolder->sprite = mp->otherPicture_;
    });
  }
  // Name and level are shown at once and do not wait for the picture.
  if (match_.otherNamePlace) match_.otherNamePlace->text = name;
  if (match_.otherLevelPlace) match_.otherLevelPlace->text = "LEVEL " + level;
}

void MultiplayerMatch::ForgetOpponent() {
  // Clearing the id is what drops a pending picture: the callback in ReceiveProfile no longer
  // finds the id it was started with.
  otherSocialId_.clear();
  otherBackendId_.clear();
  otherPicture_ = nullptr;
  if (match_.otherPorfilePicHolder)
    match_.otherPorfilePicHolder->sprite = match_.otherPlayerDefaultPic;
  if (match_.otherNamePlace) match_.otherNamePlace->text.clear();
}

void MultiplayerMatch::ReceiveBackendId(const std::string& id) {
  SocialIds::OtherPlayerID = id;
  otherBackendId_ = id;
  if (RoomSeam* room = RoomSeam::Current())
    room->SetOtherPlayerInFriendsList(FriendExistsAlready(match_, id));
}

bool MultiplayerMatch::FriendExistsAlready(const GameplayManager& match, const std::string& id) {
  bool found = false;
  // Every row is looked at, as the friends list expects of the test.
  for (const Ref<GameObject>& row : match.FriendList) {
    if (!row) continue;
    // A row counts through whichever of its components casts to FriendRow; a row without one never
    // matches, and an empty list gives false.
    for (Component* c : row->GetComponents<Component>())
      if (auto* friendRow = dynamic_cast<FriendRow*>(c))
        if (friendRow->FriendPlayFabId() == id) found = true;
  }
  return found;
}

// --- robots --------------------------------------------------------------------------------

void MultiplayerMatch::ResetRound() {
  match_.results.ClearResult();
  match_.totalDiamondsCaughtThisRound = 0;
  if (match_.myJoystick) match_.myJoystick->gameObject()->SetActive(true);
}

// Has to run before BuildOwnRobot and TakePlayerRobot: its last step destroys the robot the waves
// hold, which must still be the one from the last round.
void MultiplayerMatch::ClearArenaForRound() {
  for (const Ref<GameObject>& g : match_.ObjToDisable)
    if (g) g->SetActive(false);
  match_.waves.DestroyComputerRobots();
  match_.results.BeginRound();
  if (match_.joyStickCanvas) match_.joyStickCanvas->SetActive(true);
  match_.waves.DestroyPlayerRobot();
}

GameObject* MultiplayerMatch::BuildOwnRobot(const char* spawn) {
  // The spawn point is looked up in the playing arena, so the arena must be built first. If the
  // point is missing, the robot is built at the world origin.
  Transform* at = match_.arenas.SpawnPoint(spawn);
  GameObject* robot = MatchWaves::BuildSelectedRobot(at ? at->position() : Vector3::zero());
  if (robot) MatchWaves::SetTagAndLayer(robot, "Player");
  return robot;
}

// Used for both the own robot and the opponent's copy, so the two games fill the observed list in
// the same order: body, pose, then the front wheels that have a sync component. `robot` must not
// be null.
void MultiplayerMatch::MakeNetworked(GameObject* robot, int viewID, bool teleport) {
  auto* view = robot->AddComponent<NetworkView>();
  auto* body = robot->AddComponent<NetworkRigidbodySync>();
  auto* pose = robot->AddComponent<NetworkTransformSync>();
  view->viewID = viewID;
  body->synchronizeVelocity = true;
  body->teleportEnabled = teleport;
  view->observed = {Ref<Component>(body), Ref<Component>(pose)};
  if (RobotController* controller = robot->GetComponent<RobotController>())
    for (const Ref<GameObject>* wheel :
         {&controller->myParts.wheelFL, &controller->myParts.wheelFR})
      if (*wheel)
        if (auto* sync = (*wheel)->GetComponent<WheelNetworkSync>())
          view->observed.push_back(Ref<Component>(sync));
}

// The parts come from the saved selections at the time of sending, not from the built robot, so
// the selections must not change in between. With body 3, weapon 1 and wheels 2 selected, the
// message carries 2, 0, 1 and the view id.
void MultiplayerMatch::SendRobot(int viewID) {
  if (NetworkView* view = match_.GetComponent<NetworkView>())
    view->RPC("CreateMyRobotOnNetwork", RpcTarget::Others,
              {SelectedPosition(PartKind::Body), SelectedPosition(PartKind::Weapon),
               SelectedPosition(PartKind::Wheels), viewID});
}

void MultiplayerMatch::Start() {
  ResetRound();
  NetworkClient* client = NetworkClient::Find();
  // The other game stops here with a reset round and waits for ReceiveArena and ReceiveRobot.
  // Having no client also ends the start.
  if (!client || !client->isMasterClient()) return;
  // The master client picks the arena and names it before its robot, so the other game
  // fights on the same floor among the same hazards; the rematches keep it.
  MatchArenas& arenas = match_.arenas;
  // The draw is an index into this game's templates. The name is sent instead of the index, and
  // ReceiveArena looks it up, so the two lists need not be in the same order.
  const std::size_t arena = arenas.DrawRound();
  arenas.BuildRound(arena);
  if (arena < match_.basePrefab.size())
    if (NetworkView* view = match_.GetComponent<NetworkView>())
      view->RPC("RecieveRoundArena", RpcTarget::Others, {match_.basePrefab[arena].name()});
  arenas.LogRoundArena();
  ClearArenaForRound();
  GameObject* robot = BuildOwnRobot("PlayerPos");
  match_.waves.TakePlayerRobot(robot);
  if (!robot) return;
  // The view gets 0 until the service answers; the callback below writes the real id.
  MakeNetworked(robot, 0, false);
  robotView_ = robot->GetComponent<NetworkView>();
  // The id comes back from the service during a later frame; the robot is announced then.
  Ref<GameplayManager> self(&match_);
  // Remembers which robot the id was requested for. If that robot is destroyed or the waves hold
  // another one by the time the answer comes, the id is dropped and nothing is announced.
  Ref<GameObject> built(robot);
  client->AllocateViewID([self, built](int id) {
    if (!self || !built || self->waves.player().get() != built.get()) return;
    if (id == 0) {
      Debug::LogError(
          "GameplayManager: the room gave no view id for this player's robot; the "
          "other game cannot build it. Leave the room and join again.");
      return;
    }
    // The view takes its id before SendRobot, so that it already carries the number under which
    // the other game will build its copy.
    self->multiplayer.robotView_->viewID = id;
    if (self->feedbackString) self->feedbackString->text = Str(id);
    Debug::Log("Creating our robot on " + PositionText(built->transform()->position()));
    self->multiplayer.SendRobot(id);
  });
}

void MultiplayerMatch::ReceiveArena(const std::string& name) {
  MatchArenas arenas(match_);
  const int arena = arenas.TemplateNamed(name);
  // A negative index means no template has that name. The match is left before BuildRound, which
  // needs a valid index. The log shows at most 64 characters of the name, since its length is up
  // to the other game.
  if (arena < 0) {
    Debug::LogError("GameplayManager.RecieveRoundArena: the other game fights in the arena \"" +
                    name.substr(0, 64) +
                    "\", which this game does not have; leaving the match (update the game)");
    RoomSeam::Notice("The other game's arena is unknown here: update the game");
    match_.LeaveGame();
    if (UiManager* ui = UiManager::_instance.get()) ui->ResetUiToDefault();
    return;
  }
  arenas.BuildRound(static_cast<std::size_t>(arena));
}

void MultiplayerMatch::ReceiveRobot(int body, int weapon, int wheel, int id) {
  NetworkClient* client = NetworkClient::Find();
  const bool master = client && client->isMasterClient();
  GameManager* state = GameManager::_instance.get();
  if (!state || !RobotBuilder::instance) {
    Debug::LogError(
        "GameplayManager.CreateMyRobotOnNetwork: no GameManager or RobotBuilder in "
        "the scene; the other player's robot is not built");
    return;
  }
  // Positions from the other game: outside this catalogue they fall back to its first entry,
  // logged, so a mismatched catalogue still gives a fight instead of a missing robot.
  const RobotBody* b = CatalogueRecordAt(state->AllBodies, body, "received body position");
  const RobotWeapons* w = CatalogueRecordAt(state->AllWeapons, weapon, "received weapon position");
  const RobotWheels* h = CatalogueRecordAt(state->AllWheels, wheel, "received wheels position");
  // A record can still be null after the fallback; without all three parts no copy is built and
  // this game sends no answer.
  if (!b || !w || !h) return;
  // Integer division gives the player number: 2001 / 1000 is 2 and passes, while 999 / 1000 is 0
  // and is refused, as are zero and negative ids.
  if (id / 1000 < 1) {
    Debug::LogError(Str("GameplayManager.CreateMyRobotOnNetwork: view id ", id,
                        " belongs to no player; the other player's robot is not built"));
    return;
  }
  // The copy goes where its owner built the original: the master client's robot stands at
  // "PlayerPos" and the other player's at "OtherPos", in both games.
  Transform* at = match_.arenas.SpawnPoint(master ? "OtherPos" : "PlayerPos");
  const Vector3 position = at ? at->position() : Vector3::zero();
  // A further robot message replaces the earlier copy, so the opponent does not appear twice.
  Destroy(copy_);
  GameObject* robot = RobotBuilder::instance->createRobot(*b, *w, *h, position, false, false);
  copy_ = robot;
  if (RobotController* copy = robot->GetComponent<RobotController>())
    copy->SetControllerType(RobotControllerType::OTHERPLAYER);
  // The copy's view takes the sender's id, which pairs it with the original. Teleporting is
  // enabled just for copies; both own robots pass false.
  MakeNetworked(robot, id, true);
  Debug::Log("Creating other robot on " + PositionText(position));
  MatchWaves::SetTagAndLayer(robot, "OtherPlayer");
  // Must come before the event below, which needs the own robot. In the other game this call
  // builds it; on the master client Start already did. If that build failed, the event is not
  // raised.
  StartClient();
  if (GameplayManager::OnGameStarted.hasHandlers() && match_.waves.player())
    GameplayManager::OnGameStarted.Raise();
}

void MultiplayerMatch::StartClient() {
  ResetRound();
  NetworkClient* client = NetworkClient::Find();
  // Here a missing client counts as not being the master client, unlike in Start.
  if (client && client->isMasterClient()) return;
  ClearArenaForRound();
  GameObject* robot = BuildOwnRobot("OtherPos");
  match_.waves.TakePlayerRobot(robot);
  if (!robot) return;
  // The id is a fixed constant, so no request to the service is needed and the robot can be
  // announced within this same call.
  MakeNetworked(robot, kOtherPlayersView, false);
  match_.arenas.LogRoundArena();
  Debug::Log("Creating our robot on " + PositionText(robot->transform()->position()));
  SendRobot(kOtherPlayersView);
}

// --- rematch and leave -----------------------------------------------------------------------

void MultiplayerMatch::RequestRematch() {
  myRematchRequested_ = true;
  NetworkView* view = match_.GetComponent<NetworkView>();
  // The opponent asked first, so this request is the acceptance. The restart goes to both games,
  // and this one also restarts through that message, not by calling Restart here.
  if (otherRematchRequested_) {
    RoomSeam::Notice("Rematch Accepted");
    if (view) view->RPC("RestartGameMultiplayer", RpcTarget::AllViaServer);
    return;
  }
  RoomSeam::Feedback("Requesting Rematch ");
  if (view) view->RPC("RematchRequestFromOtherPlayer", RpcTarget::Others);
}

void MultiplayerMatch::ReceiveRematchRequest() {
  // Worked out before the flag below is set, or it could never be true. A repeated request finds
  // that flag already set, gives false and sends no second restart.
  const bool crossing = myRematchRequested_ && !otherRematchRequested_;
  otherRematchRequested_ = true;
  RoomSeam::Notice("Rematch Requested ");
  // Both asked before either request arrived: each game got the other's request while its own
  // was pending, and neither would ever send the restart. The master client settles it; the
  // other game waits for the restart like any accepted rematch. Both asked, so in both it is
  // accepted.
  if (crossing) RoomSeam::Notice("Rematch Accepted");
  NetworkClient* client = NetworkClient::Find();
  if (crossing && client && client->isMasterClient())
    if (NetworkView* view = match_.GetComponent<NetworkView>())
      view->RPC("RestartGameMultiplayer", RpcTarget::AllViaServer);
}

void MultiplayerMatch::Restart() {
  // The player asked and the other accepted at once, without a request of their own reaching
  // this game: the restart is the acceptance. (The acceptor, and both of a crossing, said so.)
  if (myRematchRequested_ && !otherRematchRequested_) RoomSeam::Notice("Rematch Accepted");
  if (GameplayManager::OnMultiplayerRestarted.hasHandlers())
    GameplayManager::OnMultiplayerRestarted.Raise();
  // Cleared after the notice test and the event, so the next round needs a fresh request from both
  // sides.
  myRematchRequested_ = otherRematchRequested_ = false;
  ResetRound();
  match_.results.BeginRound();
  match_.arenas.LogRoundArena();
  // A won round left this game's robot standing (MatchResults::RoundWon).
  for (const Ref<GameObject>* robot :
       {&match_.waves.player(), static_cast<const Ref<GameObject>*>(&copy_)})
    if (RobotController* controller = MatchWaves::ControllerOf(*robot)) {
      controller->StageStarted();
      controller->ResetToDefault();
    }
}

void MultiplayerMatch::Leave() {
  if (NetworkClient* client = NetworkClient::Find()) client->LeaveRoom();
  Destroy(copy_);
  // The reference is dropped before the event, so its handlers no longer find a copy.
  copy_ = nullptr;
  if (GameplayManager::onUserLeftRoom.hasHandlers()) GameplayManager::onUserLeftRoom.Raise();
}

}  // namespace ra::game
