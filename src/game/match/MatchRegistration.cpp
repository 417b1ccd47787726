/*
 * Binds the string names used for match components to their C++ classes, fields and methods. Each
 * Add names a class, and the Field and Method calls chained to it attach to that class until the
 * semicolon. A separate list names the functions that the other player's game may call. Both
 * tables work by string, so a name here has to stay equal to the one its users write, whatever the
 * C++ member is called.
 */
#include "game/match/MatchRegistration.h"

#include "game/match/CameraLerp.h"
#include "game/match/CheckForTapInside.h"
#include "game/match/GameplayManager.h"
#include "game/match/HealthBarLayout.h"
#include "game/match/InputManager.h"
#include "game/match/MinimalCameraLerp.h"
#include "game/match/SeeThroughWalls.h"
#include "game/match/diamondScript.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/network/NetworkCallables.h"
#include "platform/render/RenderCodecs.h"

namespace ra::game {

// May run more than once in a process: the component entries are added on each run, the network
// names only on the first.
void RegisterMatchComponents() {
  auto& registry = ComponentRegistry::Get();
  // Only listed members can be reached by name. GeneratedRobot and GeneratedAI, which other
  // classes read during a match, are left out, while basePrefab, armPart and the shoulders are
  // settings: MatchArenas builds nothing without templates, and an arm with no shoulder stays at
  // the world origin. Unusual spellings such as otherPorfilePicHolder are part of the name and
  // must not be corrected on one side alone.
  registry.Add<GameplayManager>("GameplayManager")
      .Field("basePrefab", &GameplayManager::basePrefab)
      .Field("myJoystick", &GameplayManager::myJoystick)
      .Field("joyStickCanvas", &GameplayManager::joyStickCanvas)
      .Field("ObjToDisable", &GameplayManager::ObjToDisable)
      .Field("objToDisableOnLeave", &GameplayManager::objToDisableOnLeave)
      .Field("objToEnableOnLeave", &GameplayManager::objToEnableOnLeave)
      .Field("levelText", &GameplayManager::levelText)
      .Field("Diamonds", &GameplayManager::Diamonds)
      .Field("LevelPlaces", &GameplayManager::LevelPlaces)
      .Field("armPart", &GameplayManager::armPart)
      .Field("leftShoulder", &GameplayManager::leftShoulder)
      .Field("RightShoulder", &GameplayManager::RightShoulder)
      .Field("ArmsXYScale", &GameplayManager::ArmsXYScale)
      .Field("ArmsZScale", &GameplayManager::ArmsZScale)
      .Field("diamondPrefab", &GameplayManager::diamondPrefab)
      .Field("armSwing", &GameplayManager::armSwing)
      .Field("namePlaces", &GameplayManager::namePlaces)
      .Field("myProfilePicPlaceHolders", &GameplayManager::myProfilePicPlaceHolders)
      .Field("otherNamePlace", &GameplayManager::otherNamePlace)
      .Field("otherPorfilePicHolder", &GameplayManager::otherPorfilePicHolder)
      .Field("otherPlayerDefaultPic", &GameplayManager::otherPlayerDefaultPic)
      .Field("otherLevelPlace", &GameplayManager::otherLevelPlace)
      .Field("feedbackString", &GameplayManager::feedbackString)
      .Method("CreateArms", &GameplayManager::CreateArms)
      .Method("DestroyArms", &GameplayManager::DestroyArms)
      .Method("LeaveGame", &GameplayManager::LeaveGame)
      .Method("RestartLevel", &GameplayManager::RestartLevel)
      .Method("RequestRematch", &GameplayManager::RequestRematch)
      .Method("sendFriendRequest", &GameplayManager::sendFriendRequest)
      .Method("CopyIDToClipBoard", &GameplayManager::CopyIDToClipBoard)
      .Method("GameOverMultiplayer", &GameplayManager::GameOverMultiplayer);
  // What the other player's game may call on the match view. The allow-list is the process's
  // and registration runs again for every engine of a test run, so it is filled once.
  static const bool allowed = [] {
    // This list is separate from the Method entries above: GameOverMultiplayer is registered there
    // but not added here, so a function meant for remote calls needs its own line. The last entry
    // belongs to diamondScript, not to GameplayManager.
    NetworkCallables::Get()
        .Add("RecieveTargetProfilePic", &GameplayManager::RecieveTargetProfilePic)
        .Add("RecieveOtherPlayersPlayFabID", &GameplayManager::RecieveOtherPlayersPlayFabID)
        .Add("CreateMyRobotOnNetwork", &GameplayManager::CreateMyRobotOnNetwork)
        .Add("RecieveRoundArena", &GameplayManager::RecieveRoundArena)
        .Add("RematchRequestFromOtherPlayer", &GameplayManager::RematchRequestFromOtherPlayer)
        .Add("RestartGameMultiplayer", &GameplayManager::RestartGameMultiplayer)
        .Add("DestroyThisObj", &diamondScript::DestroyThisObj);
    // The value itself means nothing. A local static runs its initialiser once, which is what
    // keeps the names from being added again, and the cast to void below keeps the compiler from
    // warning about an unused variable.
    return true;
  }();
  (void)allowed;
  // These are the settings only; the stroke's points and flags are written by Update and stay
  // unlisted. Leaving one unset has its own effect: no DrawingArea means no stroke can start, no
  // UICAM means points in screen units, a missing corner means no limits, and no trailParent means
  // just no visible trail.
  registry.Add<InputManager>("InputManager")
      .Field("isEnabled", &InputManager::isEnabled)
      .Field("DrawingArea", &InputManager::DrawingArea)
      .Field("UICAM", &InputManager::UICAM)
      .Field("topLeft", &InputManager::topLeft)
      .Field("bottomRight", &InputManager::bottomRight)
      .Field("trailParent", &InputManager::trailParent);
  // Registered by name alone, with no settings; InputManager reads its MouseInside when a press
  // begins.
  registry.Add<CheckForTapInside>("CheckForTapInside");
  // The gap is in screen pixels and easeSpeed in metres a second: at 6 and 60 frames a second, a
  // bar's lift changes by at most 0.1 metres a frame.
  registry.Add<HealthBarLayout>("HealthBarLayout")
      .Field("gap", &HealthBarLayout::gap)
      .Field("easeSpeed", &HealthBarLayout::easeSpeed);
  registry.Add<diamondScript>("diamondScript");
  // Its three moves are registered as methods, so they can be started by name as well as from C++.
  registry.Add<CameraLerp>("CameraLerp")
      .Field("MakerPosition", &CameraLerp::MakerPosition)
      .Field("StagePosition", &CameraLerp::StagePosition)
      .Field("FollowPosition", &CameraLerp::FollowPosition)
      .Field("FollowRotation", &CameraLerp::FollowRotation)
      .Field("playerTransform", &CameraLerp::playerTransform)
      .Method("MakerToStage", &CameraLerp::MakerToStage)
      .Method("StageToFollow", &CameraLerp::StageToFollow)
      .Method("StageToMaker", &CameraLerp::StageToMaker);
  registry.Add<MinimalCameraLerp>("MinimalCameraLerp")
      .Field("insideMargin", &MinimalCameraLerp::insideMargin)
      .Field("nearDistance", &MinimalCameraLerp::nearDistance)
      .Field("farDistance", &MinimalCameraLerp::farDistance)
      .Field("screenMargin", &MinimalCameraLerp::screenMargin)
      .Field("bottomMargin", &MinimalCameraLerp::bottomMargin)
      .Field("smoothTime", &MinimalCameraLerp::smoothTime)
      .Field("openingSeconds", &MinimalCameraLerp::openingSeconds);
  registry.Add<SeeThroughWalls>("SeeThroughWalls");
}

}  // namespace ra::game
