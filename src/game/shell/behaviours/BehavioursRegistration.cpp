/*
 * Makes the small shell behaviours known to the component registry by name, together with the two
 * enums that content refers to by word. Members left out of a component's list, such as the
 * pointer state of RotateForeverInAxis, are not offered to content under a name.
 */
#include "game/shell/behaviours/BehavioursRegistration.h"

#include "game/shell/behaviours/BaseScript.h"
#include "game/shell/behaviours/IgnoreUiRaycastWhenInactive.h"
#include "game/shell/behaviours/PlayButtonEffect.h"
#include "game/shell/behaviours/PlayButtonScript.h"
#include "game/shell/behaviours/ResetToUI.h"
#include "game/shell/behaviours/RotateForeverInAxis.h"
#include "game/shell/behaviours/Rotation.h"
#include "game/shell/behaviours/ScrollBarHelper.h"
#include "game/shell/behaviours/UiManager.h"
#include "game/shell/behaviours/detectOnDeletion.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/content/FieldCodec.h"

namespace ra::game {

void RegisterShellBehaviours() {
  auto& registry = ComponentRegistry::Get();
  // The numbers must match the values in RotateForeverInAxis::axis: "Y" stands for 1, which Update
  // treats as the vertical axis.
  RegisterEnum<RotateForeverInAxis::axis>({{"X", 0}, {"Y", 1}, {"Z", 2}});
  registry.Add<RotateForeverInAxis>("RotateForeverInAxis")
      .Field("rotationSpeed", &RotateForeverInAxis::rotationSpeed)
      .Field("myAxis", &RotateForeverInAxis::myAxis)
      .Field("autoRotate", &RotateForeverInAxis::autoRotate);
  registry.Add<ResetToUI>("ResetToUI")
      .Field("shouldAlign", &ResetToUI::shouldAlign)
      .Field("Pos", &ResetToUI::Pos)
      .Field("rotation", &ResetToUI::rotation)
      .Field("scale", &ResetToUI::scale);
  // SetTotalDiamondsCaught is not listed, so it is called from code and not by name from content.
  registry.Add<UiManager>("UiManager")
      .Field("defaultOnObj", &UiManager::defaultOnObj)
      .Field("defaultOffObj", &UiManager::defaultOffObj)
      .Field("bottomButtons", &UiManager::bottomButtons)
      .Field("DiamondsCaughtText", &UiManager::DiamondsCaughtText)
      .Field("JoinGamePanel", &UiManager::JoinGamePanel)
      .Method("ResetUiToDefault", &UiManager::ResetUiToDefault)
      .Method("RemoveJoinPanel", &UiManager::RemoveJoinPanel)
      .Method("ShowJoinPanel", &UiManager::ShowJoinPanel)
      .Method("MakeJoinpanelInteractible", &UiManager::MakeJoinpanelInteractible);
  // It has no fields or methods; its presence on a child is what the shop item tests when it
  // strips a body's model.
  registry.Add<detectOnDeletion>("detectOnDeletion");
  registry.Add<ScrollBarHelper>("ScrollBarHelper");
  // These words name the gate passed to openTheDoor. TOP and BOTTOM are valid words although they
  // move nothing.
  RegisterEnum<BaseScript::DOOR>({{"LEFT", 0}, {"RIGHT", 1}, {"TOP", 2}, {"BOTTOM", 3}});
  registry.Add<BaseScript>("BaseScript")
      .Field("leftDoor", &BaseScript::leftDoor)
      .Field("RightDoor", &BaseScript::RightDoor)
      .Method("openTheDoor", &BaseScript::openTheDoor);
  // The field "PlayButtonEffect" holds the ring template, while the component of the same name
  // registered below is the behaviour that grows and fades a ring.
  registry.Add<PlayButtonScript>("PlayButtonScript")
      .Field("PlayButtonEffect", &PlayButtonScript::PlayButtonEffect)
      .Method("KeepSpawningEffect", &PlayButtonScript::KeepSpawningEffect);
  registry.Add<PlayButtonEffect>("PlayButtonEffect");
  registry.Add<Rotation>("Rotation").Field("speed", &Rotation::speed);
  registry.Add<IgnoreUiRaycastWhenInactive>("IgnoreUiRaycastWhenInactive");
}

}  // namespace ra::game
