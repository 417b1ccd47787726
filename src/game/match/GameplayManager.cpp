/*
 * Runs a match by calling its pieces in a set order and forwards the rest to them. A single-player
 * level goes through StartGame, then StartNextStage for each later stage; RebuildLevel starts a
 * level afresh and LeaveGame returns to the menus. StartGame builds no arenas, so SetUpScene,
 * RebuildLevel and LeaveGame leave a set ready for it. The stage counter belongs to LevelManager
 * and is put back to 1 before new arenas are built for a restart.
 */
#include "game/match/GameplayManager.h"

#include "game/levels/LevelPanel.h"
#include "game/robot/Damage.h"
#include "game/robot/RobotController.h"
#include "game/seams/KeptCopy.h"
#include "game/seams/RoomSeam.h"
#include "game/seams/SocialSeam.h"
#include "game/state/Wallet.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Random.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Strings.h"
#include "platform/network/NetworkClient.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture2D.h"

namespace ra::game {

// --- lifetime ------------------------------------------------------------------------------

void GameplayManager::Awake() {
  // Only the kept copy is published as the match. A later copy instead tells the kept one to set
  // itself up in the new scene, after KeepFirstCopy has handed the references over.
  if (KeepFirstCopy(instance, *this))
    MatchSeam::Publish(*this, *this);
  else
    instance->EnterReloadedScene();
}

void GameplayManager::OnDestroy() {
  // The check matters when a surplus copy is destroyed: withdrawing then would cut the robots and
  // level table off from the running match.
  if (ReleaseKeptCopy(instance, *this)) MatchSeam::Withdraw(*this);
}

void GameplayManager::OnEnable() {
  // A surplus copy must not subscribe, or one level event would rebuild the level twice.
  if (!IsKeptCopy(instance, *this)) return;
  LevelManager::OnLevelLoaded.Add(this, &GameplayManager::LoadNextLevel);
  LevelManager::OnLevelReloaded.Add(this, &GameplayManager::ReloadSameLevel);
  Wallet::OnChanged.Add(this, &GameplayManager::OnDiamondsChanged);
}

void GameplayManager::OnDisable() {
  LevelManager::OnLevelLoaded.Remove(this, &GameplayManager::LoadNextLevel);
  LevelManager::OnLevelReloaded.Remove(this, &GameplayManager::ReloadSameLevel);
  Wallet::OnChanged.Remove(this, &GameplayManager::OnDiamondsChanged);
}

void GameplayManager::Start() {
  if (IsKeptCopy(instance, *this)) SetUpScene();
}

void GameplayManager::SetUpScene() {
  MakeStage();
  ShowLevelText(LevelManager::instance ? LevelManager::instance->myCurrentLevel : 1);
  RefreshDiamondLabel();
}

void GameplayManager::EnterReloadedScene() {
  // The robots, arenas and arms went with the old scene, so the game in progress is over as
  // when it is left: nothing runs, the stage counter is back at 1, and the new scene gets its
  // arenas and labels as at the first start. The level, the balance and the catalogue live on.
  results.EndGame();
  // The pieces drop their references here instead of destroying anything, since the objects went
  // with the old scene.
  waves.Forget();
  arms.Forget();
  if (LevelManager* levels = LevelManager::instance.get()) levels->myCurrentStage = 1;
  SetUpScene();
  // The sign-in wrote the player's name and picture into the old scene's versus panel; the
  // new one would show the template's.
  SetMyName(myFirstName);
  // Before a picture has arrived this passes null, which leaves the new scene's images as they
  // are.
  SetMyProfilePic(myFbProfilePic);
}

void GameplayManager::MakeStage() { arenas.Build(); }

// --- single-player game --------------------------------------------------------------------

void GameplayManager::StartGame() {
  myGameType = GameType::SINGLEPLAYER;
  totalDiamondsCaughtThisRound = 0;
  for (const Ref<GameObject>& g : ObjToDisable)
    if (g) g->SetActive(false);
  // Robots left from the previous attempt go before the new phase begins and the new wave is
  // built.
  waves.DestroyComputerRobots();
  // A new attempt: running, neither cleared nor failed yet.
  results.BeginRound();
  LevelManager* levels = LevelManager::instance.get();
  if (!levels) {
    Debug::LogError(
        "GameplayManager.StartGame: no LevelManager in the scene to read the level "
        "from; add one");
    return;
  }
  ShowJoystick();

  currentLevelInfo = levels->getCurrentLevelInfo();
  const LevelManager::LevelInfo info = currentLevelInfo;
  // The count is drawn once and given to both builders, so the player's robot and the first wave
  // are made for the same number of opponents.
  const int count = MatchWaves::DrawRobotCount(info);
  waves.BuildPlayerRobot(info, count);

  Debug::Log(Str("Total bots", count));
  Debug::Log(Str("total count", levels->allLevelsD.size()));
  waves.BuildFirstWave(info, count);
  arenas.OpenGates();

  // Raised only after the robots are built and the gates opened, so handlers find a complete
  // match. The camera's TakeFollowView is one of them.
  if (OnGameStarted.hasHandlers()) OnGameStarted.Raise();
  if (LevelPanel::instance) LevelPanel::instance->SetLevelBars();
  results.ReportProgression(Analytics::ProgressionStatus::Start);
}

// --- stages --------------------------------------------------------------------------------

void GameplayManager::StartNextStage() {
  if (OnStageStarted.hasHandlers()) OnStageStarted.Raise();
  results.BeginStage();
  LevelManager* levels = LevelManager::instance.get();
  if (!levels) return;
  // The stage counter is read here, not advanced, so it must already name the new stage. If Enter
  // refuses it, the player stays put and no wave is built.
  if (!arenas.Enter(levels->myCurrentStage)) return;
  arenas.OpenGates();

  // The player's robot is moved, not rebuilt, so it enters the next stage as the same object, in
  // the state the last fight left it.
  if (GameObject* player = waves.player().get()) {
    if (Transform* at = arenas.SpawnPoint("PlayerPos"))
      player->transform()->SetPositionAndRotation(at->position(), at->rotation());
    if (Rigidbody* body = player->GetComponent<Rigidbody>()) {
      // Clears the speed and spin from the last arena, which would otherwise carry the robot off
      // its spawn point.
      body->SetVelocity(Vector3::zero());
      body->SetAngularVelocity(Vector3::zero());
    }
  }

  const LevelManager::LevelInfo info = levels->getCurrentLevelInfo();
  // Each stage draws its own count from the level's row, so stages of one level can differ in
  // size.
  const int count = MatchWaves::DrawRobotCount(info);
  waves.DestroyComputerRobots();
  waves.BuildNextWave(info, count);
}

void GameplayManager::checkForStageClear() { results.CheckStage(); }

void GameplayManager::GameOver() { results.LevelLost(); }

void GameplayManager::LoseMultiPlayer() { results.RoundLost(); }

void GameplayManager::WinMultiplayer() { results.RoundWon(); }

void GameplayManager::LoadNextLevel() { RebuildLevel(); }

void GameplayManager::ReloadSameLevel() { RebuildLevel(); }

// Serves both the next level and a retry: it builds whatever level myCurrentLevel names now, so a
// level change has to be made before the event is raised.
void GameplayManager::RebuildLevel() {
  LevelManager* levels = LevelManager::instance.get();
  if (levels) levels->myCurrentStage = 1;
  arenas.DestroyAll();
  arenas.Build();
  ShowLevelText(levels ? levels->myCurrentLevel : 1);
  StartGame();
}

void GameplayManager::RestartLevel() {
  // The reloaded scene brings a second copy of this component, whose Awake leads the kept one
  // through EnterReloadedScene.
  SceneManager::LoadScene(SceneManager::GetActiveScene().buildIndex);
}

// --- leaving -------------------------------------------------------------------------------

void GameplayManager::LeaveGame() {
  // Raised first, while the robots, the arenas and the phase are still those of the running game.
  if (onGameLeave.hasHandlers()) onGameLeave.Raise();
  for (const Ref<GameObject>& g : objToDisableOnLeave)
    if (g) g->SetActive(false);
  // Enabling comes second, so an object listed in both lists ends up shown.
  for (const Ref<GameObject>& g : objToEnableOnLeave)
    if (g) g->SetActive(true);
  results.EndGame();
  waves.DestroyPlayerRobot();
  // An online round fought in an arena of its own: the level's come back with the menus.
  if (myGameType != GameType::SINGLEPLAYER) multiplayer.Leave();
  arenas.DestroyAll();
  waves.DestroyComputerRobots();
  if (LevelManager* levels = LevelManager::instance.get()) levels->myCurrentStage = 1;
  // The next StartGame expects arenas to stand already, so a fresh set is built on the way out.
  arenas.Build();
}

// --- the seam ------------------------------------------------------------------------------

void GameplayManager::RobotDestroyed(const GameObject& robot, bool playersOwn) {
  results.RobotDestroyed(robot, playersOwn);
}

void GameplayManager::CopyOutOfHealth() { results.CopyOutOfHealth(); }

// --- labels --------------------------------------------------------------------------------

void GameplayManager::SetMyLevel(int level) {
  for (const Ref<Text>& label : LevelPlaces)
    if (label) label->text = Str("LEVEL ", level);
}

// Sets the level's own label as well as the match screens' labels; SetMyLevel alone, as called
// through the seam, leaves levelText unchanged.
void GameplayManager::ShowLevelText(int level) {
  if (levelText) levelText->text = Str("LEVEL ", level);
  SetMyLevel(level);
}

void GameplayManager::RefreshDiamondLabel() {
  // Reads the balance itself instead of adding up changes, so the label cannot drift from the
  // Wallet.
  if (Diamonds) Diamonds->text = Str(Wallet::Balance());
}

void GameplayManager::ShowJoystick() {
  if (myJoystick) myJoystick->gameObject()->SetActive(true);
  if (joyStickCanvas) joyStickCanvas->SetActive(true);
}

// --- diamonds ------------------------------------------------------------------------------

void GameplayManager::AddDiamonds(int amount) { Wallet::Add(amount); }

// Hears each change the Wallet reports, whoever made it. Spending arrives as a negative amount and
// lowers the round's total: 5 caught and 3 spent leave 2. SaturatingAdd stands in for a plain sum,
// whose signed overflow would be undefined.
void GameplayManager::OnDiamondsChanged(int amount) {
  totalDiamondsCaughtThisRound = Wallet::SaturatingAdd(totalDiamondsCaughtThisRound, amount);
  RefreshDiamondLabel();
}

void GameplayManager::ProduceDiamonds(Vector3 point) {
  // Single player: the bound is drawn anew at every test, so after j diamonds (j = 3..7) the
  // burst ends with probability (j - 2) / 5. Multiplayer: only the room's master client
  // bursts, 3 to 11, each a networked diamondPrefab that every game of the room builds.
  const bool single = myGameType == GameType::SINGLEPLAYER;
  // The client stays null in single player and is used below only on the multiplayer path, where
  // the next line has made sure it exists.
  NetworkClient* client = single ? nullptr : NetworkClient::Find();
  if (!single && !(client && client->isMasterClient())) return;
  // The first three passes always succeed, since the lowest bound is 3. In multiplayer the bound
  // is one of nine values, 3 to 11, so the burst ends after 3 diamonds with probability 1/9 and
  // after 11 for certain.
  for (int i = 0; i < Random::gameplay().Range(3, single ? 8 : 12); ++i) {
    const float u = Random::gameplay().Range(-1.5f, 1.5f);
    const float v = Random::gameplay().Range(-1.5f, 1.5f);
    // Scatters over a 3 by 3 square centred on the point, at the point's own height.
    const Vector3 at{point.x + u, point.y, point.z + v};
    if (!single) {
      // The prefab goes out by name, so each game in the room needs a prefab of that name to build
      // its copy.
      client->InstantiateOnNetwork(diamondPrefab.name(), at, Quaternion::identity(), 0);
      continue;
    }
    if (!Instantiate(diamondPrefab, at, Quaternion::identity()))
      return;  // no template (already logged): one message, not seven
  }
}

// --- multiplayer -------------------------------------------------------------------------

void GameplayManager::SetMyProfilePic(std::shared_ptr<Texture2D> texture) {
  // Stored before the null test: a null texture clears the kept picture but leaves the images
  // showing what they had.
  myFbProfilePic = texture;
  if (!texture) return;
  for (const Ref<Image>& image : myProfilePicPlaceHolders)
    if (image) image->sprite = MultiplayerMatch::PictureSprite(texture);
}

void GameplayManager::SetMyName(const std::string& name) {
  // Kept as well as shown, because EnterReloadedScene writes it into the next scene's labels.
  myFirstName = name;
  for (const Ref<Text>& label : namePlaces)
    if (label) label->text = name;
}

void GameplayManager::SendProfilePicToOtherPlayer() { multiplayer.SendProfile(); }

void GameplayManager::sendPlayFabIDToOtherPlayer() { multiplayer.SendBackendId(); }

void GameplayManager::RecieveTargetProfilePic(const std::string& userID, const std::string& name,
                                              const std::string& level) {
  multiplayer.ReceiveProfile(userID, name, level);
}

void GameplayManager::RecieveOtherPlayersPlayFabID(const std::string& id) {
  multiplayer.ReceiveBackendId(id);
}

void GameplayManager::ForgetOtherPlayer() { multiplayer.ForgetOpponent(); }

void GameplayManager::CreateMyRobotOnNetwork(int Body, int weapon, int wheel, int id) {
  multiplayer.ReceiveRobot(Body, weapon, wheel, id);
}

void GameplayManager::RecieveRoundArena(const std::string& arena) {
  multiplayer.ReceiveArena(arena);
}

void GameplayManager::RematchRequestFromOtherPlayer() { multiplayer.ReceiveRematchRequest(); }

void GameplayManager::RestartGameMultiplayer() { multiplayer.Restart(); }

void GameplayManager::StartGame_Multiplayer(GameType) { multiplayer.Start(); }

void GameplayManager::StartGame_Client() { multiplayer.StartClient(); }

void GameplayManager::RequestRematch(Ref<Button> sender) {
  // Disabled before the request goes out, so a second press cannot send another.
  if (sender) sender->interactable = false;
  multiplayer.RequestRematch();
}

void GameplayManager::sendFriendRequest() {
  // The request pairs the opponent's backend id with this player's own. Without a social service
  // the player gets a line of feedback instead, and nothing is sent.
  if (SocialSeam* social = SocialSeam::Current())
    // The outcome comes on the feedback line once the services answered.
    social->SendFriendRequestToOtherPlayer(multiplayer.otherBackendId(), SocialIds::playFabId);
  else
    RoomSeam::Feedback(
        "No friend request sent: sign in to the game services to send one (this run is "
        "offline)");
}

bool GameplayManager::FriendExistsAlready(const std::string& id) const {
  return MultiplayerMatch::FriendExistsAlready(*this, id);
}

void GameplayManager::CopyIDToClipBoard() {
  Application::SetSystemCopyBuffer("You can add me using my ID:\n" + SocialIds::playFabId);
}

// Hides only the joystick's canvas and leaves the phase alone; ShowJoystick brings the canvas back
// at the next StartGame.
void GameplayManager::GameOverMultiplayer() {
  if (joyStickCanvas) joyStickCanvas->SetActive(false);
}

// --- arms ----------------------------------------------------------------------------------

void GameplayManager::DestroyArms() { arms.DestroyAll(); }

void GameplayManager::CreateArms() { arms.Create(); }

}  // namespace ra::game
