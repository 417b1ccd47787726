/*
 * Ties the string names that content uses to the C++ types, fields and methods of the small shell
 * behaviours. One function makes all the calls on the shared ComponentRegistry, chaining a
 * component's fields and methods onto its Add. The strings match the C++ identifiers, so a member
 * renamed on one side only no longer lines up with content. State that a component finds or
 * computes while running is left out.
 */
#include "game/behaviours/BehavioursRegistration.h"

#include "game/behaviours/BaseScript.h"
#include "game/behaviours/BlobShadow.h"
#include "game/behaviours/IgnoreUiRaycastWhenInactive.h"
#include "game/behaviours/PlayButtonEffect.h"
#include "game/behaviours/PlayButtonScript.h"
#include "game/behaviours/ResetToUI.h"
#include "game/behaviours/RotateForeverInAxis.h"
#include "game/behaviours/Rotation.h"
#include "game/behaviours/ScrollBarHelper.h"
#include "game/behaviours/UiManager.h"
#include "game/behaviours/detectOnDeletion.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/content/FieldCodec.h"

namespace ra::game {

void RegisterShellBehaviours() {
  auto& registry = ComponentRegistry::Get();
  // The numbers equal the enumerators' own values, so a change to the enum has to be repeated
  // here.
  RegisterEnum<RotateForeverInAxis::axis>({{"X", 0}, {"Y", 1}, {"Z", 2}});
  // rotateWhenNotPressed and lastPos have no entry: Update rewrites both from the pointer.
  registry.Add<RotateForeverInAxis>("RotateForeverInAxis")
      .Field("rotationSpeed", &RotateForeverInAxis::rotationSpeed)
      .Field("myAxis", &RotateForeverInAxis::myAxis)
      .Field("autoRotate", &RotateForeverInAxis::autoRotate);
  registry.Add<ResetToUI>("ResetToUI")
      .Field("shouldAlign", &ResetToUI::shouldAlign)
      .Field("Pos", &ResetToUI::Pos)
      .Field("rotation", &ResetToUI::rotation)
      .Field("scale", &ResetToUI::scale);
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
  registry.Add<detectOnDeletion>("detectOnDeletion");
  registry.Add<BlobShadow>("BlobShadow")
      .Field("size", &BlobShadow::size)
      .Field("darkness", &BlobShadow::darkness);
  // thisScrollBar is not listed because Start looks it up on the same object.
  registry.Add<ScrollBarHelper>("ScrollBarHelper");
  // TOP and BOTTOM have names too, although openTheDoor ignores them.
  RegisterEnum<BaseScript::DOOR>({{"LEFT", 0}, {"RIGHT", 1}, {"TOP", 2}, {"BOTTOM", 3}});
  registry.Add<BaseScript>("BaseScript")
      .Field("leftDoor", &BaseScript::leftDoor)
      .Field("RightDoor", &BaseScript::RightDoor)
      .Method("openTheDoor", &BaseScript::openTheDoor);
  // The string PlayButtonEffect has two uses: here it is this script's template field, below it is
  // a component type.
  registry.Add<PlayButtonScript>("PlayButtonScript")
      .Field("PlayButtonEffect", &PlayButtonScript::PlayButtonEffect)
      .Method("KeepSpawningEffect", &PlayButtonScript::KeepSpawningEffect);
  registry.Add<PlayButtonEffect>("PlayButtonEffect");
  registry.Add<Rotation>("Rotation").Field("speed", &Rotation::speed);
  registry.Add<IgnoreUiRaycastWhenInactive>("IgnoreUiRaycastWhenInactive");
}

}  // namespace ra::game
