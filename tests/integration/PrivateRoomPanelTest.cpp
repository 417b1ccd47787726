// The private room as its creator sees it, in the real main scene against the real room server
// (open, on a free loopback port): waiting alone, the versus panel takes the menus' place with
// the invitation in the opponent's place, the code under it, and INVITE, SHARE CODE and LEAVE,
// each pressed as a player presses it; the friend's arrival ends the waiting.

#include <gtest/gtest.h>

#include "GameRunFixture.h"
#include "game/net/eventOpcodes.h"
#include "game/social/FriendListScript.h"
#include "game/social/NativeShareScript.h"
#include "network/RoomServerProcess.h"
#include "platform/network/NetworkClient.h"
#include "platform/network/RoomClient.h"
#include "platform/ui/Text.h"

namespace ra::app {
namespace {

class PrivateRoomPanelTest : public GameRunFixture {
 protected:
  // A room client's settings for this test's room server.
  NetworkSettings RoomSettings() const {
    NetworkSettings rooms = NetworkSettings::FromConfig();
    rooms.port = rooms_.port();
    return rooms;
  }
  // The game started with a room client for this test's room server; null, with the failure
  // reported, when it does not connect.
  NetworkClient* StartConnected() {
    if (rooms_.port() <= 0) {
      ADD_FAILURE() << "the room server did not start\n" << rooms_.output();
      return nullptr;
    }
    Start(1, 5, false, RoomSettings());
    NetworkClient* net = NetworkClient::Find();
    if (!net || !FramesUntil([&] { return net->IsConnected(); })) {
      ADD_FAILURE() << "no connection to the room server\n" << rooms_.output();
      return nullptr;
    }
    return net;
  }

  test::RoomServerProcess rooms_;
};

TEST_F(PrivateRoomPanelTest, WaitingAloneOffersInviteShareCodeAndLeave) {
  NetworkClient* net = StartConnected();
  ASSERT_TRUE(net);
  EXPECT_FALSE(Shown("Online/VsPanel/Waiting")) << "nothing to wait for before a room";

  Press("Online/Buttons/Private");
  ASSERT_TRUE(FramesUntil([&] { return Shown("Online/VsPanel/Waiting/Invite"); }));
  EXPECT_FALSE(Shown("Menu"));
  EXPECT_FALSE(Shown("Online/Buttons"));
  const std::string code = TextAt("Online/RoomID").substr(std::string("Room ID :").size());
  EXPECT_TRUE(Shown("Online/RoomID")) << "the friend needs the code";
  EXPECT_EQ(TextAt("Online/VsPanel/OtherLevel"), "Invite");

  // SHARE CODE opens the share sheet with the room's code.
  Press("Online/VsPanel/Waiting/ShareCode");
  Frames(2);
  auto* share = engine().FindObjectOfType<game::NativeShareScript>();
  ASSERT_TRUE(share && share->sheetText);
  EXPECT_TRUE(Shown("ShareSheet/Sheet"));
  EXPECT_NE(share->sheetText->text.find("entering this code \n" + code), std::string::npos)
      << share->sheetText->text;
  Press("ShareSheet/Sheet/Box/Cancel");
  EXPECT_FALSE(Shown("ShareSheet/Sheet"));

  // INVITE slides the friends list in, with an invite on every row.
  Press("Online/VsPanel/Waiting/Invite");
  auto* friends = engine().FindObjectOfType<game::FriendListScript>();
  ASSERT_TRUE(friends);
  EXPECT_TRUE(friends->isFriendListShowing);

  // LEAVE leaves the room and brings the menus back.
  Press("Online/VsPanel/Waiting/Leave");
  ASSERT_TRUE(FramesUntil([&] { return !net->InRoom(); }));
  EXPECT_TRUE(Shown("Menu"));
  EXPECT_TRUE(Shown("Online/Buttons"));
  EXPECT_FALSE(Shown("Online/VsPanel"));
  EXPECT_EQ(TextAt("Online/RoomID"), "") << "the left room's code is gone with it";
}

TEST_F(PrivateRoomPanelTest, AFriendJoiningEndsTheWaitingAndSetsThePanelForTheMatch) {
  NetworkClient* net = StartConnected();
  ASSERT_TRUE(net);
  Press("Online/Buttons/Private");
  ASSERT_TRUE(FramesUntil([&] { return Shown("Online/VsPanel/Waiting"); }));
  const std::string code = TextAt("Online/RoomID").substr(std::string("Room ID :").size());

  // The friend's game, a bare room client of its own, joins by the code and fills the room as
  // a joining game does.
  auto* friendGame = engine().AddSystem(std::make_unique<RoomClient>(RoomSettings()));
  friendGame->SetSceneRoot(GameObject::Create("Friend's game"));
  friendGame->ConnectUsingSettings();
  ASSERT_TRUE(FramesUntil([&] { return friendGame->IsConnected(); }));
  friendGame->JoinRoom(code);
  ASSERT_TRUE(FramesUntil([&] { return friendGame->InRoom(); }));
  friendGame->RaiseEvent(game::eventOpcodes::OnRoomFill, {}, EventReceivers::All);
  ASSERT_TRUE(FramesUntil([&] { return !Shown("Online/VsPanel/Waiting"); }))
      << "no inviting, sharing or leaving once the room is full";
  EXPECT_TRUE(Shown("Online/VsPanel"));
  EXPECT_EQ(TextAt("Online/VsPanel/OtherLevel"), " Level 1");
}

}  // namespace
}  // namespace ra::app
