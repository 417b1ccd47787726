/*
 * Gathers the registration functions of the platform modules and the game's subsystems behind one
 * call, which Boot makes before it reads the project file or loads a scene. RegisterAllComponents
 * runs the platform's functions and ends with the game's.
 */
#include "game/boot/GameSubsystems.h"

#include "game/levels/LevelsRegistration.h"
#include "game/match/MatchRegistration.h"
#include "game/net/NetRegistration.h"
#include "game/robot/RobotRegistration.h"
#include "game/shell/ShellRegistration.h"
#include "game/behaviours/BehavioursRegistration.h"
#include "game/shop/ShopRegistration.h"
#include "game/showcase/ShowcaseRegistration.h"
#include "game/social/SocialRegistration.h"
#include "game/state/StateRegistration.h"
#include "platform/animation/AnimationRegistration.h"
#include "platform/audio/AudioRegistration.h"
#include "platform/input/InputRegistration.h"
#include "platform/network/NetworkRegistration.h"
#include "platform/physics/PhysicsRegistration.h"
#include "platform/render/RenderRegistration.h"
#include "platform/ui/UiRegistration.h"

namespace ra::game {

void RegisterGameComponents() {
  // The shell registers in two parts. Its behaviours go first, as the bottom layer that the match
  // and room code may call (UiManager is one), and its remaining components go last, after the
  // subsystems below them.
  RegisterShellBehaviours();
  RegisterStateComponents();
  RegisterRobotComponents();
  RegisterLevelsComponents();
  RegisterMatchComponents();
  RegisterShopComponents();
  RegisterNetComponents();
  RegisterSocialComponents();
  RegisterShowcaseComponents();
  RegisterShellComponents();
}

void RegisterAllComponents() {
  RegisterRenderComponents();
  RegisterInputComponents();
  RegisterUiComponents();
  RegisterAnimationComponents();
  RegisterPhysicsComponents();
  RegisterNetworkComponents();
  RegisterAudioComponents();
  RegisterGameComponents();
}

}  // namespace ra::game
