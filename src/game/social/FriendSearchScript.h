#pragma once
// FriendSearchScript: the panel in which the player types another player's backend id. The
// backend's profile of that id becomes one result item (FriendSearchItemScript) with the name,
// the id, the picture and a friend-request button; any failed lookup, and the player's own id,
// read "No users were found with that ID ". The search always goes by backend id: the mode
// flags are kept for the scene's mode buttons but nothing reads them.

#include "platform/content/Prefab.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"

namespace ra::game {

class FriendSearchScript : public Behaviour {
 public:
  bool searchWithName = false;
  bool SearchWithID = true;
  Ref<GameObject> friendSearchBox;
  Ref<GameObject> friendDisplayBox;
  Ref<InputField> PlayfabIDText;
  Ref<InputField> PlayfabDisplayNameText;
  Prefab friendItemPrefab;
  Ref<GameObject> friendItemInstantiated;
  Ref<Text> friendListText;
  Ref<Transform> itemparent;

  void showFriendSearchBox();
  void showFriendDisplayBox();
  void ActivateSearchWithName();
  void ActivateSearchWithID();
  void SearchForFriend();

 private:
  Coroutine Search(std::string id);
  void ShowResultPanel();
};

}  // namespace ra::game
