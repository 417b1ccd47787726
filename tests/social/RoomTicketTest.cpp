// The room connection's connect ticket on the real services and room server: a game that signs
// in fetches a ticket before it connects, and a room server that checks tickets lets it in as
// the signed-in player, on the first connection and on a later one. When no ticket is to be
// had the game connects without one, and such a server refuses it.

#include <gtest/gtest.h>

#include <memory>
#include <tuple>

#include "game/net/PhotonConnect.h"
#include "network/RoomServerProcess.h"
#include "platform/network/RoomClient.h"
#include "platform/services/BackendClient.h"
#include "social/SocialFixture.h"

namespace ra::game::test {
namespace {

class RoomTicketTest : public SocialFixture {
 protected:
  explicit RoomTicketTest(bool servicesSignTickets = true) : SocialFixture(servicesSignTickets) {}

  // The game's sign-in and room connection, with a room client for the room server.
  void StartGame() {
    ASSERT_NE(port(), 0);
    ASSERT_GT(rooms_.port(), 0) << rooms_.output();
    std::tie(client_, room_) = StartRoomGame(rooms_.port());
  }

  // The room server checks tickets with the key the services sign them with.
  ra::test::RoomServerProcess rooms_{{"--ticket-key-file", ticketKeyFile().string()}};
  RoomClient* client_ = nullptr;
  PhotonConnect* room_ = nullptr;
};

TEST_F(RoomTicketTest, TheSignedInPlayerConnectsWithATicketAndReconnectsWithAFreshOne) {
  StartGame();
  ASSERT_TRUE(FramesUntil([&] { return client_->IsConnected(); })) << rooms_.output();
  // The room server took the player from the ticket: the one the services signed in.
  EXPECT_FALSE(BackendClient::PlayerId().empty());
  EXPECT_EQ(client_->playerId(), BackendClient::PlayerId());
  EXPECT_TRUE(log_.Contains("Joined Lobby..."));

  // A later room request after the connection dropped connects again, through a new ticket.
  client_->Disconnect();
  ASSERT_TRUE(FramesUntil([&] { return !client_->IsConnected(); }));
  room_->CreateSpecificRoom();
  ASSERT_TRUE(FramesUntil([&] { return client_->IsConnected(); })) << rooms_.output();
  EXPECT_EQ(client_->playerId(), BackendClient::PlayerId());
  EXPECT_FALSE(log_.Contains("no connect ticket"));
}

class RoomTicketWithoutKeyTest : public RoomTicketTest {
 protected:
  RoomTicketWithoutKeyTest() : RoomTicketTest(false) {}
};

TEST_F(RoomTicketWithoutKeyTest, ServicesThatSignNoTicketsLeaveTheGameToTheRoomServersCheck) {
  StartGame();
  // The services answer that tickets are off; the game says so and goes without one, which
  // this room server refuses: a disconnection, only logged.
  ASSERT_TRUE(FramesUntil([&] { return log_.Contains("OnDisconnected(RefusedByServer)"); }))
      << rooms_.output();
  EXPECT_TRUE(log_.Contains("PhotonConnect: no connect ticket for the room server"));
  EXPECT_TRUE(log_.Contains("503"));
  EXPECT_TRUE(BackendClient::IsSignedIn());
  EXPECT_FALSE(client_->IsConnected());
}

}  // namespace
}  // namespace ra::game::test
