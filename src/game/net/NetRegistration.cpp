/*
 * Makes PhotonConnect known to the component registry under its name, listing the fields and
 * methods that can be reached by string. The compiler checks the member pointers but not the
 * strings, so renaming a member leaves its registered name unchanged.
 */
#include "game/net/NetRegistration.h"

#include "game/net/PhotonConnect.h"
#include "platform/content/ComponentRegistry.h"

namespace ra::game {

void RegisterNetComponents() {
  auto& registry = ComponentRegistry::Get();
  using JoinByLabel = void (PhotonConnect::*)(Ref<Text>);
  // The calls form one chain on the entry that Add returns, so a new field or method goes before
  // the final semicolon. JoinSpecificRoom needs the cast to JoinByLabel to select the overload
  // that takes a Ref<Text>.
  registry.Add<PhotonConnect>("PhotonConnect")
      .Field("LogText", &PhotonConnect::LogText)
      .Field("MultiplayerButton", &PhotonConnect::MultiplayerButton)
      .Field("roomID", &PhotonConnect::roomID)
      .Field("vsPanel", &PhotonConnect::vsPanel)
      .Field("toDisable", &PhotonConnect::toDisable)
      .Field("OtherPlayerLevelPos", &PhotonConnect::OtherPlayerLevelPos)
      .Field("InviteFriendButton", &PhotonConnect::InviteFriendButton)
      .Field("waitingForFriend", &PhotonConnect::waitingForFriend)
      .Field("searchingPanel", &PhotonConnect::searchingPanel)
      .Field("countdownText", &PhotonConnect::countdownText)
      .Field("noticeText", &PhotonConnect::noticeText)
      .Field("roundLeaveButton", &PhotonConnect::roundLeaveButton)
      .Method("JoinRandomRoom", &PhotonConnect::JoinRandomRoom)
      .Method("CreateSpecificRoom", &PhotonConnect::CreateSpecificRoom)
      .Method("JoinSpecificRoom", static_cast<JoinByLabel>(&PhotonConnect::JoinSpecificRoom))
      .Method("JoinRoomAfterChallenge", &PhotonConnect::JoinRoomAfterChallenge)
      .Method("LeaveRoom", &PhotonConnect::LeaveRoom)
      .Method("CancelSearch", &PhotonConnect::CancelSearch)
      .Method("SetVsPanelForFriend", &PhotonConnect::SetVsPanelForFriend)
      .Method("SetVsPanelForPublic", &PhotonConnect::SetVsPanelForPublic);
}

}  // namespace ra::game
