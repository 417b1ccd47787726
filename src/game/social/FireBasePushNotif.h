#pragma once
// FireBasePushNotif: the push component. It registers the device for pushes with the backend
// once both the push token and the backend id are known (in whichever order they come), turns
// incoming pushes into alerts and friends-list refreshes, and sends friend requests, their
// acceptance and party invitations through the backend's cloud functions. It derives from
// SocialIds, so FireBasePushNotif::playFabId, OtherPlayerID and joinRoomID are the ids the match
// and the room connection below read, and it publishes SocialSeam for them.
//
// One component kept across scene loads, reached through `instance`; a copy from a reloaded
// scene removes itself. A friend request's outcome reaches the feedback line by its cause
// ("Friend Request sent successfully", "User Not found", "You are friends already", the day's
// limit, the services failing), once the services answered; other cloud-function results are
// only logged, and an add-friend failure shows its cause too. Nothing is retried, except that
// a kept push token the services no longer know is replaced by a new one, once per run.

#include <filesystem>
#include <map>
#include <string>

#include "game/seams/SocialSeam.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Ref.h"
#include "platform/services/BackendClient.h"
#include "platform/services/PushClient.h"

namespace ra::game {

class AlertPopup;
class NativeShareScript;

// The kind of id an add-friend request names. The backend knows players by backend id only.
enum class FriendIdType { PlayFabId = 0, Username = 1, Email = 2, DisplayName = 3 };

class FireBasePushNotif : public Behaviour, public SocialIds, public SocialSeam {
 public:
  static inline Ref<FireBasePushNotif> instance;

  // --- scene settings ------------------------------------------------------------------------
  std::string OPID, MPID, ROOMID;  // used by InviteToParty only
  Ref<AlertPopup> Alert_instance;
  Ref<NativeShareScript> unishare_Instance;  // the share component; set in the scene, unused here

  // --- runtime state -------------------------------------------------------------------------
  std::string pushToken;
  std::string lastMsg;  // "DATA: ... TITLE: ... BODY: ..." of the last push; nothing reads it

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Update() override;

  // SocialSeam
  std::string SignedInUserId() const override;
  void FetchPicture(const std::string& userId,
                    std::function<void(std::shared_ptr<Texture2D>)> done) override;
  void SendFriendRequestToOtherPlayer(const std::string& otherPlayerPlayfabID,
                                      const std::string& myPlayFabID) override;

  void AcceptFriendRequest(const std::string& otherPlayerPlayfabID, const std::string& myPlayFabID);
  void InviteSpecificFriendToParty(const std::string& friendPlayFabID);
  void InviteToParty();
  // A friend request between the build's two test ids (config "social.testRequest").
  void sendRequestFromEditor();
  void RefreshFreidnList();
  void AcceptFriendRequestOnOtherPlayer(const std::string& otherPlayerPlayFabID,
                                        const std::string& myPlayFabID);
  void AddFriend(FriendIdType idType, const std::string& friendId);

  // The push client's notifications (a test may call them as the client would).
  void OnTokenReceived(const std::string& token);
  void OnMessageReceived(const PushClient::Message& message);

  // Where the device's push token is kept (readable by the owner only), and on its second line
  // the id of the last push handled, which the next run's stream acknowledges.
  static std::filesystem::path TokenFile();

 private:
  // Writes pushToken and lastPushId_ to TokenFile(), replacing it whole.
  void SaveDevice() const;
  void OnLoginToPlayFab(const BackendClient::LoginResult& result);
  void TryRegister();
  // Goes on with the token kept in TokenFile(), if it holds one; false when there is none.
  bool UseKeptToken();
  // Asks the push service for a new token.
  Coroutine RequestToken();
  // The push stream was refused its token: forgets it (file included) and asks for a new one.
  void DropRefusedToken();
  Coroutine AwaitRegistration(std::shared_ptr<Async<ServiceReply>> op);
  // Runs a cloud function and logs its outcome as a friend request's.
  void CallFunction(const std::string& name, const std::map<std::string, std::string>& params);
  Coroutine AwaitFunction(std::shared_ptr<Async<BackendClient::FunctionResult>> op);
  void LogFunctionResult(const BackendClient::FunctionResult& r);
  // The request, then the add-friend once it went; the outcome on the feedback line.
  Coroutine SendFriendRequest(std::string other, std::string me);
  Coroutine AwaitAddFriend(std::shared_ptr<Async<ServiceReply>> op);
  void FriendAdded();
  void AddFriendFailed(const ServiceReply& r);
  // What the player reads when the services refused a friend request or an add-friend with
  // the HTTP `status` (0: no answer).
  static std::string FriendRequestFailure(int status);

  std::string lastPushId_;          // PushClient::Message::id of the last push handled on pushToken
  bool tokenRenewed_ = false;       // a refused token was replaced in this run; a second one is not
  bool servicesConnected_ = false;  // the push stream was open at the last frame
  bool servicesLost_ = false;       // and it has dropped since it first opened
};

}  // namespace ra::game
