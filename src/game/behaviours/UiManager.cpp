/*
 * Puts the menus back to their starting state and runs the join panel and the diamond labels. The
 * objects come from fields that content can fill, so null entries are skipped throughout. Showing
 * the panel leaves its buttons as they are; removing it makes them usable again for the next time.
 */
#include "game/behaviours/UiManager.h"

#include "game/seams/KeptCopy.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Strings.h"
#include "platform/engine/Transform.h"
#include "platform/services/BackendClient.h"
#include "platform/ui/Button.h"

namespace ra::game {

void UiManager::Awake() { KeepFirstCopy(_instance, *this); }

void UiManager::OnDestroy() { ReleaseKeptCopy(_instance, *this); }

void UiManager::ResetUiToDefault() {
  // An object in both lists ends up inactive, because the off list runs second.
  for (const Ref<GameObject>& g : defaultOnObj)
    if (g) g->SetActive(true);
  for (const Ref<GameObject>& g : defaultOffObj)
    if (g) g->SetActive(false);
  // While the player is not signed in, the friends button keeps whatever state it has.
  const bool signedIn = BackendClient::IsSignedIn();
  for (const Ref<GameObject>& g : bottomButtons)
    if (g && (g->name != "Friends" || signedIn))
      if (auto* button = g->GetComponent<Button>()) button->interactable = true;
}

void UiManager::RemoveJoinPanel() {
  if (JoinGamePanel) JoinGamePanel->SetActive(false);
  MakeJoinpanelInteractible();
}

void UiManager::ShowJoinPanel() {
  if (JoinGamePanel) JoinGamePanel->SetActive(true);
}

// Reaches only buttons that sit on the panel's direct children, not ones nested deeper.
void UiManager::MakeJoinpanelInteractible() {
  if (!JoinGamePanel) return;
  for (Transform* child : JoinGamePanel->transform()->children())
    if (auto* button = child->gameObject()->GetComponent<Button>()) button->interactable = true;
}

void UiManager::SetTotalDiamondsCaught(int amount) {
  for (const Ref<Text>& label : DiamondsCaughtText)
    if (label) label->text = Str("Diamonds Caught :", amount);
}

}  // namespace ra::game
