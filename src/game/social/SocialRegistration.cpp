/*
 * Fills the shared component registry with one chain of calls per social component, tying quoted
 * keys to C++ types, fields and methods. Each Add opens a chain, and the Field and Method calls
 * after it describe that type until the semicolon. No component is created and none of the
 * registered methods is called here.
 */
#include "game/social/SocialRegistration.h"

#include "game/social/AlertPopup.h"
#include "game/social/FireBasePushNotif.h"
#include "game/social/FriendItemScript.h"
#include "game/social/FriendListScript.h"
#include "game/social/FriendSearchItemScript.h"
#include "game/social/FriendSearchScript.h"
#include "game/social/GoogleMobileAdsScript.h"
#include "game/social/LeaderboardsScript.h"
#include "game/social/NativeShareScript.h"
#include "game/social/PlayFabFacebookAuth.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/render/RenderCodecs.h"

namespace ra::game {

// Fields and methods are passed as pointers to members, so renaming a C++ member without changing
// its entry fails to compile. The quoted key is plain text that the compiler does not check
// against the member, so a change there has to be matched by whatever looks the key up.
void RegisterSocialComponents() {
  auto& registry = ComponentRegistry::Get();
  // Registered by type alone: it sets its status message itself, and its work starts from the
  // engine's callbacks and its own timer.
  registry.Add<PlayFabFacebookAuth>("PlayFabFacebookAuth");
  // The keys repeat the members' spelling letter for letter, "RefreshFreidnList" included; a key
  // spelled otherwise would be a different name to a lookup.
  registry.Add<FireBasePushNotif>("FireBasePushNotif")
      .Field("OPID", &FireBasePushNotif::OPID)
      .Field("MPID", &FireBasePushNotif::MPID)
      .Field("ROOMID", &FireBasePushNotif::ROOMID)
      .Field("Alert_instance", &FireBasePushNotif::Alert_instance)
      .Field("unishare_Instance", &FireBasePushNotif::unishare_Instance)
      .Method("InviteToParty", &FireBasePushNotif::InviteToParty)
      .Method("sendRequestFromEditor", &FireBasePushNotif::sendRequestFromEditor)
      .Method("RefreshFreidnList", &FireBasePushNotif::RefreshFreidnList);
  // A pointer to a member function is bound to no object, so these entries describe the type and
  // the instance is supplied when a method is called.
  registry.Add<AlertPopup>("AlertPopup")
      .Field("MessageText", &AlertPopup::MessageText)
      .Field("FriendAddedButtons", &AlertPopup::FriendAddedButtons)
      .Field("InvitationRecievedButtons", &AlertPopup::InvitationRecievedButtons)
      .Field("AlertCloseButton", &AlertPopup::AlertCloseButton)
      .Field("buttonsToInvokeOnChallengeAccept", &AlertPopup::buttonsToInvokeOnChallengeAccept)
      .Method("showMyIDAlert", &AlertPopup::showMyIDAlert)
      .Method("AcceptFriendRequest", &AlertPopup::AcceptFriendRequest)
      .Method("InvokeOnChallengeAccept", &AlertPopup::InvokeOnChallengeAccept)
      .Method("AcceptPartyInvite", &AlertPopup::AcceptPartyInvite)
      .Method("AcceptGameRequest", &AlertPopup::AcceptGameRequest);
  // Showing and hiding the tab are two keys with a method each, not one key with a flag, so a
  // caller has to name the one it wants.
  registry.Add<FriendListScript>("FriendListScript")
      .Field("friendParent", &FriendListScript::friendParent)
      .Field("FriendPrefab", &FriendListScript::FriendPrefab)
      .Field("friendsButton", &FriendListScript::friendsButton)
      .Field("friendsSidebar", &FriendListScript::friendsSidebar)
      .Field("noFriendsNote", &FriendListScript::noFriendsNote)
      .Method("ShowFriendsTab", &FriendListScript::ShowFriendsTab)
      .Method("HideFriendsTab", &FriendListScript::HideFriendsTab)
      .Method("GetFriendsAgain", &FriendListScript::GetFriendsAgain)
      .Method("EnableInviteFriendButton", &FriendListScript::EnableInviteFriendButton)
      .Method("ActivateFriendsButton", &FriendListScript::ActivateFriendsButton);
  // "online" and "offline" are two separate fields, as are "onlineText" and "friendStatus";
  // setting one here implies nothing for the others. The same goes for the enable and disable
  // methods, which have a key each.
  registry.Add<FriendItemScript>("FriendItemScript")
      .Field("NamePlace", &FriendItemScript::NamePlace)
      .Field("PlayFabIDText", &FriendItemScript::PlayFabIDText)
      .Field("myProfilePicture", &FriendItemScript::myProfilePicture)
      .Field("InviteButton", &FriendItemScript::InviteButton)
      .Field("UnfriendButton", &FriendItemScript::UnfriendButton)
      .Field("onlineText", &FriendItemScript::onlineText)
      .Field("friendStatus", &FriendItemScript::friendStatus)
      .Field("online", &FriendItemScript::online)
      .Field("offline", &FriendItemScript::offline)
      .Field("FriendPopup", &FriendItemScript::FriendPopup)
      .Field("isFriendPopup", &FriendItemScript::isFriendPopup)
      .Method("CreateFriendPopup", &FriendItemScript::CreateFriendPopup)
      .Method("RemoveFromFriends", &FriendItemScript::RemoveFromFriends)
      .Method("EnableInviteButton", &FriendItemScript::EnableInviteButton)
      .Method("DisableInviteButton", &FriendItemScript::DisableInviteButton)
      .Method("DelayedDestroy", &FriendItemScript::DelayedDestroy);
  // "PlayfabIDText" has a small "f" here, while the key of FriendItemScript is "PlayFabIDText".
  // The two are different strings, so copy the spelling from the type that is meant.
  registry.Add<FriendSearchScript>("FriendSearchScript")
      .Field("friendSearchBox", &FriendSearchScript::friendSearchBox)
      .Field("friendDisplayBox", &FriendSearchScript::friendDisplayBox)
      .Field("PlayfabIDText", &FriendSearchScript::PlayfabIDText)
      .Field("PlayfabDisplayNameText", &FriendSearchScript::PlayfabDisplayNameText)
      .Field("friendItemPrefab", &FriendSearchScript::friendItemPrefab)
      .Field("friendListText", &FriendSearchScript::friendListText)
      .Field("itemparent", &FriendSearchScript::itemparent)
      .Method("showFriendSearchBox", &FriendSearchScript::showFriendSearchBox)
      .Method("showFriendDisplayBox", &FriendSearchScript::showFriendDisplayBox)
      .Method("ActivateSearchWithName", &FriendSearchScript::ActivateSearchWithName)
      .Method("ActivateSearchWithID", &FriendSearchScript::ActivateSearchWithID)
      .Method("SearchForFriend", &FriendSearchScript::SearchForFriend);
  // "NamePlace" and "myProfilePicture" are also keys of FriendItemScript. Each entry points at a
  // member of its own class, so a change to one chain does not carry over to the other.
  registry.Add<FriendSearchItemScript>("FriendSearchItemScript")
      .Field("NamePlace", &FriendSearchItemScript::NamePlace)
      .Field("IDPlace", &FriendSearchItemScript::IDPlace)
      .Field("FriendExistsText", &FriendSearchItemScript::FriendExistsText)
      .Field("myProfilePicture", &FriendSearchItemScript::myProfilePicture)
      .Field("SendRequestButton", &FriendSearchItemScript::SendRequestButton)
      .Method("SendFriendRequest", &FriendSearchItemScript::SendFriendRequest);
  // "interstitialIDAndroid" and "interstitialIDAndroid_t" differ only in their ending but fill two
  // separate members; swapping the pointers would still compile if their types match.
  registry.Add<GoogleMobileAdsScript>("GoogleMobileAdsScript")
      .Field("interstitialIDAndroid", &GoogleMobileAdsScript::interstitialIDAndroid)
      .Field("interstitialIDAndroid_t", &GoogleMobileAdsScript::interstitialIDAndroid_t)
      .Field("useTestAds", &GoogleMobileAdsScript::useTestAds)
      .Field("interstitialScreen", &GoogleMobileAdsScript::interstitialScreen)
      .Field("interstitialImage", &GoogleMobileAdsScript::interstitialImage)
      .Method("CloseInterstitial", &GoogleMobileAdsScript::CloseInterstitial);
  // `body` has no entry because it is the working text of the next share, whereas `Link` has one
  // because it starts with a value from the scene. shareIDWithMessage takes a string and the other
  // methods here take nothing, so its caller has to supply the text. The static helpers and the
  // private coroutines are left out and stay reachable from C++ only.
  registry.Add<NativeShareScript>("NativeShareScript")
      .Field("Link", &NativeShareScript::Link)
      .Field("shareSheet", &NativeShareScript::shareSheet)
      .Field("sheetPicture", &NativeShareScript::sheetPicture)
      .Field("sheetText", &NativeShareScript::sheetText)
      .Method("shareScreenshotWithMessage", &NativeShareScript::shareScreenshotWithMessage)
      .Method("shareIDWithMessage", &NativeShareScript::shareIDWithMessage)
      .Method("ShareRoomID", &NativeShareScript::ShareRoomID)
      .Method("Copy", &NativeShareScript::Copy)
      .Method("SavePicture", &NativeShareScript::SavePicture)
      .Method("Cancel", &NativeShareScript::Cancel);
  // startPlayGamesAuthentication has no entry here; PlayFabFacebookAuth calls it directly from C++
  // after a failed backend login.
  registry.Add<LeaderboardsScript>("LeaderboardsScript")
      .Field("LeaderboardsButton", &LeaderboardsScript::LeaderboardsButton)
      .Field("leaderboardScreen", &LeaderboardsScript::leaderboardScreen)
      .Field("leaderboardEntries", &LeaderboardsScript::leaderboardEntries)
      .Field("playerRank", &LeaderboardsScript::playerRank)
      .Method("ShowLeaderbOrads", &LeaderboardsScript::ShowLeaderbOrads)
      .Method("HideLeaderboards", &LeaderboardsScript::HideLeaderboards);
}

}  // namespace ra::game
