// The friend search and the leaderboard on the real services: lookups of a found player, the
// player's own id, an unknown and an empty id; the score upload of a cleared level and the
// leaderboard screen's lines.

#include <gtest/gtest.h>

#include "game/levels/LevelManager.h"
#include "game/social/FireBasePushNotif.h"
#include "game/social/FriendSearchItemScript.h"
#include "game/social/FriendSearchScript.h"
#include "game/social/LeaderboardsScript.h"
#include "game/social/PlayFabFacebookAuth.h"
#include "game/state/SavedProgress.h"
#include "platform/content/Prefab.h"
#include "platform/services/BackendClient.h"
#include "platform/services/GameServicesClient.h"
#include "platform/services/api/ServicesApi.h"
#include "platform/ui/Button.h"
#include "social/SocialFixture.h"

namespace ra::game::test {
namespace {

class SearchAndLeaderboardTest : public SocialFixture {
 protected:
  void SetUp() override {
    ASSERT_NE(port(), 0);
    GameObject* g = GameObject::Create("Social");
    g->AddComponent<PlayFabFacebookAuth>();
    leaderboards_ = g->AddComponent<LeaderboardsScript>();
    g->AddComponent<FireBasePushNotif>();
    ASSERT_TRUE(FramesUntil([] { return BackendClient::IsSignedIn(); }));
    search_ = Instantiate(Prefab::Load("social/FriendSearch"))->GetComponent<FriendSearchScript>();
    ASSERT_TRUE(search_);
  }
  // Types `id` and searches; the heading once the answer is in.
  std::string Search(const std::string& id) {
    search_->PlayfabIDText->text = id;
    search_->friendListText->text = "";
    search_->SearchForFriend();
    EXPECT_TRUE(FramesUntil([this] { return !search_->friendListText->text.empty(); }));
    return search_->friendListText->text;
  }

  FriendSearchScript* search_ = nullptr;
  LeaderboardsScript* leaderboards_ = nullptr;
};

TEST_F(SearchAndLeaderboardTest, SearchFindsOthersButNotOneselfAndNoOldItemStaysAfterAFailure) {
  ra::test::Player bob = api().SignUp("Bob");
  EXPECT_EQ(Search(bob.playerId), "Following users were found matching ID");
  ASSERT_TRUE(search_->friendItemInstantiated);
  auto* item = search_->friendItemInstantiated->GetComponent<FriendSearchItemScript>();
  EXPECT_EQ(item->PlayfabIDstring, bob.playerId);
  EXPECT_EQ(item->facebookID, bob.socialUserId);
  EXPECT_EQ(search_->PlayfabIDText->text, "");
  Frames(1);
  EXPECT_EQ(item->IDPlace->text, "ID: " + bob.playerId);
  EXPECT_TRUE(search_->friendDisplayBox->activeSelf());
  EXPECT_FALSE(search_->friendSearchBox->activeSelf());

  // Failed lookups and one's own id show no item, not even the earlier one.
  for (const std::string& id :
       {std::string("0000000000000000"), std::string(), SocialIds::playFabId}) {
    Search(bob.playerId);
    ASSERT_TRUE(search_->friendItemInstantiated);
    EXPECT_EQ(Search(id), "No users were found with that ID ") << id;
    Frames(1);
    EXPECT_FALSE(search_->friendItemInstantiated) << id;
  }

  // Closing a result and opening the panel again (ADD FRIEND) shows the id box for the next
  // search, not the old result.
  search_->friendDisplayBox->transform()->Find("Close")->GetComponent<Button>()->onClick.Invoke();
  EXPECT_FALSE(search_->gameObject()->activeSelf());
  search_->gameObject()->SetActive(true);
  search_->showFriendSearchBox();
  EXPECT_TRUE(search_->friendSearchBox->activeSelf());
  EXPECT_FALSE(search_->friendDisplayBox->activeSelf());

  // The item's button sends a friend request to the found player.
  Search(bob.playerId);
  search_->friendItemInstantiated->GetComponent<FriendSearchItemScript>()->SendFriendRequest();
  EXPECT_TRUE(FramesUntil([this] { return log_.Contains("Friend Request sent successfully"); }))
      << "the answer says it went out";
  EXPECT_TRUE(FramesUntil([this] { return log_.Contains("Friend added successfully!"); }));
}

TEST_F(SearchAndLeaderboardTest, AClearedLevelUploadsItsNumberAndTheScreenShowsTheTopAndOwnRank) {
  ASSERT_TRUE(FramesUntil([] { return GameServicesClient::IsAuthenticated(); }));
  SavedProgress::SetCurrentLevel(7);
  LevelManager::OnLevelCleared.Raise();
  ASSERT_TRUE(FramesUntil([this] { return log_.Contains("Uploading to leaderboards 7"); }));

  GameObject* screen = Instantiate(Prefab::Load("social/Leaderboard"));
  screen->SetActive(false);
  leaderboards_->leaderboardScreen = screen;
  leaderboards_->leaderboardEntries =
      screen->transform()->Find("Board/Scroll/Entries")->GetComponent<Text>();
  leaderboards_->playerRank = screen->transform()->Find("Board/Mine")->GetComponent<Text>();
  leaderboards_->ShowLeaderbOrads();
  ASSERT_TRUE(FramesUntil([this] { return !leaderboards_->playerRank->text.empty(); }));
  EXPECT_TRUE(screen->activeSelf());
  EXPECT_EQ(leaderboards_->playerRank->text, "YOUR RANK 1  LEVEL 7");
  EXPECT_NE(leaderboards_->leaderboardEntries->text.find("1. "), std::string::npos);
  EXPECT_NE(leaderboards_->leaderboardEntries->text.find("  LEVEL 7\n"), std::string::npos)
      << "each row says what its number is, as the player's own rank does";
}

}  // namespace
}  // namespace ra::game::test
