#pragma once
// GameplayManager: the match manager. One component in the main scene that survives scene
// reloads and is reached through GameplayManager::instance; a second copy from a reloaded scene
// hands the first its references to the new scene's objects (the joystick, labels, menus,
// shoulders), which then ends the game in progress and builds the new scene's arenas, and
// removes itself as it wakes.
//
// Single player: it builds the level's arenas, the player's robot and each stage's wave of
// computer robots, decides when a stage and the level are cleared or lost, and rebuilds
// everything for the next level or a retry. It is the front: the scene wires its settings,
// and its fields, methods and events are the ones the rest of the game and the content know.
// The work and the state are the pieces', one job each, members that own what they change
// (the fields under the game's names are read-only views of theirs):
//   MatchArenas   the level's arenas and the playing one (MakeStage, StartNextStage's arena)
//   MatchWaves    the player's robot and the computer robots' waves
//   MatchArms     the arms drawn in the drawing box
//   MatchResults  the match's phase (MatchPhase), and what a destroyed robot means: stage and
//                 level cleared, level lost, round won or lost, and the progression events
//   MultiplayerMatch  the multiplayer half: profiles, both games' robots, rematch, leave
// The diamond balance is the Wallet's (state); AddDiamonds passes through and keeps the
// round's total. The static events come from MatchEvents and let the level table, the robots,
// the panels, the cameras and the diamonds follow the match; the robots and the level table
// reach the match through MatchSeam, which this class implements.
//
// Sections of GameplayManager.cpp: lifetime · single-player game · stages · leaving · the
// seam · labels · diamonds.

#include <memory>
#include <string>
#include <vector>

#include "game/levels/LevelManager.h"
#include "game/match/MatchArenas.h"
#include "game/match/MatchArms.h"
#include "game/match/MatchResults.h"
#include "game/match/MatchWaves.h"
#include "game/match/MultiplayerMatch.h"
#include "game/seams/MatchEvents.h"
#include "game/seams/MatchSeam.h"
#include "platform/content/Prefab.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"
#include "platform/engine/Vector.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/Text.h"

namespace ra {
class Sprite;
class Texture2D;
}  // namespace ra

namespace ra::game {

class GameplayManager : public Behaviour, public MatchEvents, public MatchSeam {
 public:
  // Code that differs between the modes tests SINGLEPLAYER against anything else.
  enum class GameType { SINGLEPLAYER = 0, MULTIPLAYER = 1, MULTIPLAYER_FRIEND = 2 };

  static constexpr float kStageSpacing = 60;  // x distance between a level's arenas
  static constexpr int kMaxRobots = 5;        // computer robots in one stage, at most

  static inline Ref<GameplayManager> instance;

  // --- scene settings --------------------------------------------------------------------
  // Arena templates; one is drawn for each level and every stage uses copies of it. Each has
  // the direct children "PlayerPos", "OtherPos", "AIPos0".."AIPos4" and "CameraPos", the
  // descendants "leftdoor" and "rightdoor", and a first child whose collider is on only for
  // the current stage.
  std::vector<Prefab> basePrefab;
  Ref<Joystick> myJoystick;                   // handed to the player's robot by its builder
  Ref<GameObject> joyStickCanvas;             // shown when a game starts, hidden on a loss
  std::vector<Ref<GameObject>> ObjToDisable;  // the menus, hidden when a game starts
  std::vector<Ref<GameObject>> objToDisableOnLeave;
  std::vector<Ref<GameObject>> objToEnableOnLeave;
  Ref<Text> levelText;                 // "LEVEL <n>"
  Ref<Text> Diamonds;                  // the saved balance
  std::vector<Ref<Text>> LevelPlaces;  // the player's own level on the match screens
  // The arm segment, one copy per stroke point, and the two shoulders the arms hang on; the
  // first child of each shoulder is the pose an arm takes there.
  Prefab armPart;
  Ref<Transform> leftShoulder;
  Ref<Transform> RightShoulder;
  float ArmsXYScale = 0.25f;  // arm root scale in the drawing plane
  float ArmsZScale = 0.8f;    // arm root scale across it (the segments' thickness)
  Prefab diamondPrefab;
  // The shoulders' turn per physics step while they ride on the player's robot, Euler degrees:
  // the drawn arms sweep around it.
  Vector3 armSwing{0, 4, 0};
  // The multiplayer screens: the player's own name and picture, the opponent's, and the view
  // id of the master client's robot (a diagnostic line on the master client).
  std::vector<Ref<Text>> namePlaces;
  std::vector<Ref<Image>> myProfilePicPlaceHolders;
  Ref<Text> otherNamePlace;
  Ref<Image> otherPorfilePicHolder;
  std::shared_ptr<Sprite> otherPlayerDefaultPic;  // the opponent's place until their picture
  Ref<Text> otherLevelPlace;
  Ref<Text> feedbackString;

  // --- runtime state -----------------------------------------------------------------------
  GameType myGameType = GameType::SINGLEPLAYER;
  LevelManager::LevelInfo currentLevelInfo;  // the row of the level being played
  // Sum of every amount passed to AddDiamonds since the last game start.
  int totalDiamondsCaughtThisRound = 0;
  std::string myFirstName = "Player5522";
  std::shared_ptr<Texture2D> myFbProfilePic;
  // The friends list's rows, set by the friends list each time it is shown.
  std::vector<Ref<GameObject>> FriendList;

  // --- the pieces, each the owner of what it changes ---------------------------------------
  MatchArenas arenas{*this};
  MatchWaves waves{*this};
  MatchArms arms{*this};
  MatchResults results{*this};  // the one writer of the phase (MatchPhase.h)
  MultiplayerMatch multiplayer{*this};

  // --- what they own, read-only under the names the game knows ----------------------------
  const std::vector<Ref<GameObject>>& Basis = arenas.basis();  // [0] is stage 1
  const Ref<GameObject>& currentbase = arenas.current();       // the current stage's arena
  const Ref<GameObject>& leftWall = arenas.leftWall();         // its "leftdoor"
  const Ref<GameObject>& rightWall = arenas.rightWall();       // its "rightdoor"
  const Ref<GameObject>& GeneratedRobot = waves.player();      // the player's robot
  // The current stage's computer robots; its length is the stage's robot count. Destroyed
  // robots stay in it, deactivated, until the next stage or game.
  const std::vector<Ref<GameObject>>& GeneratedAI = waves.computers();
  const Ref<GameObject>& leftArm = arms.left();
  const Ref<GameObject>& RightArm = arms.right();
  const std::vector<Ref<GameObject>>& leftArmParts = arms.leftParts();
  const std::vector<Ref<GameObject>>& rightArmParts = arms.rightParts();
  const Ref<GameObject>& OtherPlayerGeneratedRobot = multiplayer.copy();
  const Ref<NetworkView>& robotView = multiplayer.robotView();
  const bool& myRematchRequested = multiplayer.myRematchRequested();
  const bool& otherPlayerRematchRequested = multiplayer.otherRematchRequested();
  const std::shared_ptr<Sprite>& otherPlayerProfilePic = multiplayer.otherPicture();
  // The phase's views:
  // True while robots may drive and fight: from a game or stage start until a stage is
  // cleared or a round won. A lost level or round leaves it set (the result holds the robots).
  bool isGameStarted() const { return GameStartedIn(results.phase()); }
  bool isStageCleared() const { return results.phase() == MatchPhase::StageCleared; }
  bool isLevelCleared() const { return results.phase() == MatchPhase::LevelCleared; }
  bool isMPGameLost() const { return results.phase() == MatchPhase::RoundLost; }
  bool isMPGameWon() const { return results.phase() == MatchPhase::RoundWon; }
  // While the opponent's copy stands out of health waiting for its owner's word, until the
  // word is taken as said (MatchResults::CopyOutOfHealth).
  bool pendingMPWin() const { return results.phase() == MatchPhase::CopyDown; }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void OnDestroy() override;

  // Builds the current level's arenas: one template drawn for the level, one copy per stage.
  void MakeStage();
  // Starts a single-player game on the current arena: the player's robot, the first wave.
  void StartGame();
  // Moves the match to the next stage; called by the stage camera once it is there.
  void StartNextStage();
  // Called when a computer robot was destroyed.
  void checkForStageClear();
  // Called when the player's robot is destroyed in single player.
  void GameOver();
  // End of a multiplayer round: the player's own robot was destroyed (loss; isGameStarted
  // stays set) or the opponent's copy was (win; the round stops). Each raises its result
  // event, then OnGameEnded.
  void LoseMultiPlayer();
  void WinMultiplayer();
  // Seconds a copy out of health waits for its owner's word before it is taken as said: an
  // older game never sends the word. As long as the room lets a peer go silent (its peers time
  // out after 5 s), so a word that is on its way has come by then, or its game is gone.
  static constexpr float kOwnersWordSeconds = 5.0f;
  // Handlers of LevelManager::OnLevelLoaded and OnLevelReloaded: rebuild and start the level.
  void LoadNextLevel();
  void ReloadSameLevel();
  // Reloads the scene that is loaded now. Nothing in the game calls it.
  void RestartLevel();
  // Leaves the running game (the leave buttons of the match screens).
  void LeaveGame();

  // Every change of the diamond balance: positive adds, negative spends (callers check the
  // balance before they spend). Passes to the Wallet, which saves and reports it.
  void AddDiamonds(int amount);
  // A burst of 3 to 7 diamonds around `point` (single player).
  void ProduceDiamonds(Vector3 point);
  // Shows "LEVEL <level>" in every level label of the match screens.
  void SetMyLevel(int level) override;

  // --- multiplayer (MultiplayerMatch) -------------------------------------------------------
  void SetMyProfilePic(std::shared_ptr<Texture2D> texture);
  void SetMyName(const std::string& name);
  // On the room-full event: this player's profile, then backend id, to the opponent.
  void SendProfilePicToOtherPlayer();
  void sendPlayFabIDToOtherPlayer();
  // Remote calls from the opponent.
  void RecieveTargetProfilePic(const std::string& userID, const std::string& name,
                               const std::string& level);
  void RecieveOtherPlayersPlayFabID(const std::string& id);
  // This game joined a room: whoever was the opponent before is not shown any more.
  void ForgetOtherPlayer();
  void CreateMyRobotOnNetwork(int Body, int weapon, int wheel, int id);
  // The master client's arena for the online round (a basePrefab name), sent before its robot.
  void RecieveRoundArena(const std::string& arena);
  void RematchRequestFromOtherPlayer();
  void RestartGameMultiplayer();
  // End of the countdown, in both games: the master client builds and announces its robot.
  void StartGame_Multiplayer(GameType type);
  void StartGame_Client();
  // The result panel's rematch buttons, with the pressed one.
  void RequestRematch(Ref<Button> sender);
  void sendFriendRequest();
  bool FriendExistsAlready(const std::string& id) const;
  void CopyIDToClipBoard();
  void GameOverMultiplayer();

  // Replaces the arms with a new pair built from InputManager's current stroke. The old pair
  // lives on for 0.01 s.
  void CreateArms();
  void DestroyArms();

  // --- what the robots and the level table ask (MatchSeam) ---------------------------------
  MatchPhase Phase() const override { return results.phase(); }
  bool SinglePlayer() const override { return myGameType == GameType::SINGLEPLAYER; }
  GameObject* PlayerRobot() const override { return GeneratedRobot.get(); }
  int DiamondsThisRound() const override { return totalDiamondsCaughtThisRound; }
  const std::vector<Ref<GameObject>>& ComputerRobots() const override { return GeneratedAI; }
  Joystick* PlayerJoystick() const override { return myJoystick.get(); }
  void RobotDestroyed(const GameObject& robot, bool playersOwn) override;
  void LevelRetried() override { results.LevelRetried(); }
  void CopyOutOfHealth() override;
  void DiamondBurst(Vector3 point) override { ProduceDiamonds(point); }

 private:
  // The start's work on a freshly loaded scene: its arenas, the level and diamond labels.
  void SetUpScene();
  // Called on the first copy by the copy from a reloaded scene, once its references are taken.
  void EnterReloadedScene();
  void RebuildLevel();
  // Handler of Wallet::OnChanged: the round's total and the diamond label.
  void OnDiamondsChanged(int amount);
  void ShowJoystick();
  // levelText and the LevelPlaces labels.
  void ShowLevelText(int level);
  void RefreshDiamondLabel();
};

}  // namespace ra::game
