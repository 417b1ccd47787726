// The room flows as a player meets them, in the real main scene against the real room server on
// a free loopback port: looking for a room behind "Searching…" and cancelling it, a second
// public game in one run, a private room's code, an opponent who goes during the countdown and
// a room server that goes away in a round and comes back. The other players are bare room
// clients of their own, doing exactly what each case needs.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "GameRunFixture.h"
#include "game/net/PhotonConnect.h"
#include "game/net/eventOpcodes.h"
#include "network/RoomServerProcess.h"
#include "platform/engine/Random.h"
#include "platform/engine/Strings.h"
#include "platform/network/NetworkClient.h"
#include "platform/network/RoomClient.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace ra::app {
namespace {

class OnlineRoomFlowTest : public GameRunFixture {
 protected:
  NetworkSettings RoomSettings() const {
    NetworkSettings rooms = NetworkSettings::FromConfig();
    rooms.port = rooms_->port();
    return rooms;
  }
  // The game started with a room client for this test's server; null, with the failure
  // reported, when it does not connect.
  NetworkClient* StartConnected() {
    if (rooms_->port() <= 0) {
      ADD_FAILURE() << "the room server did not start\n" << rooms_->output();
      return nullptr;
    }
    Start(1, 5, false, RoomSettings());
    NetworkClient* net = NetworkClient::Find();
    if (!net || !FramesUntil([&] { return net->IsConnected(); })) {
      ADD_FAILURE() << "no connection to the room server\n" << rooms_->output();
      return nullptr;
    }
    return net;
  }
  // Another player's game: a bare room client of its own, connected.
  RoomClient* OtherPlayer(const char* name) {
    auto* other = engine().AddSystem(std::make_unique<RoomClient>(RoomSettings()));
    other->SetSceneRoot(GameObject::Create(name));
    other->ConnectUsingSettings();
    EXPECT_TRUE(FramesUntil([&] { return other->IsConnected(); })) << name;
    return other;
  }
  // The other player joins the game's room by name and fills it as a joining game does.
  RoomClient* FillTheRoom(const std::string& room) {
    RoomClient* other = OtherPlayer("Opponent's game");
    other->JoinRoom(room);
    EXPECT_TRUE(FramesUntil([&] { return other->InRoom(); }));
    other->RaiseEvent(game::eventOpcodes::OnRoomFill, {}, EventReceivers::All);
    return other;
  }

  std::unique_ptr<test::RoomServerProcess> rooms_ = std::make_unique<test::RoomServerProcess>();
};

TEST_F(OnlineRoomFlowTest, ASecondPublicGameInOneRunGetsARoomOfItsOwnAndARefusedNameIsTriedAgain) {
  NetworkClient* net = StartConnected();
  ASSERT_TRUE(net);
  // ONLINE: no open room, so the game makes one and waits in it behind "Searching…".
  Press("Online/Buttons/Random");
  ASSERT_TRUE(FramesUntil([&] { return net->InRoom(); }));
  EXPECT_TRUE(Shown("Online/Searching"));
  EXPECT_EQ(TextAt("Online/Searching/Title"), "Searching\u2026");
  EXPECT_FALSE(Shown("Online/Buttons"));
  const std::string first = net->roomName();

  // Someone takes that room over (joins, closes it), and the player cancels the search.
  RoomClient* squatter = OtherPlayer("Squatter's game");
  squatter->JoinRoom(first);
  ASSERT_TRUE(FramesUntil([&] { return squatter->InRoom(); }));
  squatter->CloseRoom();
  Press("Online/Searching/Cancel");
  ASSERT_TRUE(FramesUntil([&] { return !net->InRoom(); }));
  EXPECT_FALSE(Shown("Online/Searching"));
  EXPECT_TRUE(Shown("Online/Buttons"));

  // The run's next public room would take the first's name, still in use; and the name after
  // it is taken too, by a room nobody can find. The game says so and tries another.
  const auto next = static_cast<std::int32_t>(static_cast<std::uint32_t>(Random::seed()) + 7919u);
  RoomClient* hider = OtherPlayer("Hider's game");
  hider->CreateRoom(Str(next), RoomOptions{.maxPlayers = 2, .isVisible = false});
  ASSERT_TRUE(FramesUntil([&] { return hider->InRoom(); }));
  Press("Online/Buttons/Random");
  ASSERT_TRUE(FramesUntil([&] { return net->InRoom(); })) << "the second game got no room";
  EXPECT_NE(net->roomName(), first);
  EXPECT_NE(net->roomName(), Str(next));
  EXPECT_TRUE(log_.Contains("That room name is taken, trying another..."));
  EXPECT_TRUE(Shown("Online/Searching"));
}

TEST_F(OnlineRoomFlowTest, APrivateCodeShowsOnceItsRoomExistsAndAPublicWaitIsLeftForIt) {
  NetworkClient* net = StartConnected();
  ASSERT_TRUE(net);
  Press("Online/Buttons/Random");
  ASSERT_TRUE(FramesUntil([&] { return net->InRoom(); }));
  const std::string publicRoom = net->roomName();
  EXPECT_EQ(TextAt("Online/RoomID"), "");

  // PRIVATE ROOM while waiting in the public room (a scene control may still ask): no code
  // before the server has made the room; then the code of the room the player is in.
  auto* connection = engine().FindObjectOfType<game::PhotonConnect>();
  ASSERT_TRUE(connection);
  // The code is drawn on the network's time: the fights' draws must not feel it.
  RandomStream gameplay = Random::gameplay();
  connection->CreateSpecificRoom();
  EXPECT_EQ(TextAt("Online/RoomID"), "");
  ASSERT_TRUE(FramesUntil([&] { return net->InRoom() && net->roomName() != publicRoom; }));
  ASSERT_TRUE(FramesUntil([&] { return !TextAt("Online/RoomID").empty(); }));
  EXPECT_EQ(TextAt("Online/RoomID"), "Room ID :" + net->roomName());
  EXPECT_TRUE(Shown("Online/VsPanel/Waiting"));
  EXPECT_EQ(Random::gameplay().Next(), gameplay.Next());

  // In a full room it is refused, with the reason, and the room stays.
  const std::string privateRoom = net->roomName();
  RoomClient* other = OtherPlayer("Friend's game");
  other->JoinRoom(privateRoom);
  ASSERT_TRUE(FramesUntil([&] { return net->PlayerCount() == 2; }));
  connection->CreateSpecificRoom();
  Frames(10);
  EXPECT_TRUE(log_.Contains("You are in a match: leave it before making a private room"));
  EXPECT_EQ(net->roomName(), privateRoom);
}

TEST_F(OnlineRoomFlowTest, AnOpponentWhoGoesDuringTheCountdownCallsTheMatchOff) {
  NetworkClient* net = StartConnected();
  ASSERT_TRUE(net);
  Press("Online/Buttons/Private");
  ASSERT_TRUE(FramesUntil([&] { return !TextAt("Online/RoomID").empty(); }));
  RoomClient* other = FillTheRoom(net->roomName());
  // The countdown shows big in the middle; the opponent goes at its "3".
  ASSERT_TRUE(FramesUntil([&] { return Shown("Online/Countdown"); }));
  EXPECT_EQ(TextAt("Online/Countdown"), "3");
  other->LeaveRoom();
  ASSERT_TRUE(FramesUntil([&] { return Shown("Online/Notice"); }));
  EXPECT_EQ(TextAt("Online/Notice"), "Other Player Left ");
  // No countdown runs on, no robot is built for nobody, and the player is back at the menus.
  ASSERT_TRUE(FramesUntil([&] { return !net->InRoom(); }));
  EXPECT_FALSE(Shown("Online/Countdown"));
  RunUntil(5, [] { return false; });
  EXPECT_FALSE(match()->GeneratedRobot);
  EXPECT_FALSE(match()->isGameStarted());
  EXPECT_FALSE(match()->isMPGameWon());
  EXPECT_FALSE(log_.Contains("Creating our robot on"));
  EXPECT_TRUE(Shown("Menu"));
  EXPECT_FALSE(Shown("Online/VsPanel"));
}

TEST_F(OnlineRoomFlowTest, ALostRoomServerEndsTheRoundAndTheGameReconnectsWhenItIsBack) {
  NetworkClient* net = StartConnected();
  ASSERT_TRUE(net);
  Press("Online/Buttons/Private");
  ASSERT_TRUE(FramesUntil([&] { return !TextAt("Online/RoomID").empty(); }));
  FillTheRoom(net->roomName());
  // The countdown ends and this game, the master client, builds its robot: the round is on.
  ASSERT_TRUE(FramesUntil([&] { return match()->GeneratedRobot && match()->isGameStarted(); }));

  const int port = rooms_->port();
  rooms_->Stop();
  ASSERT_TRUE(FramesUntil([&] { return !net->IsConnected(); }, 20));
  // The player is told, the round is over without a result, and the menus are back.
  ASSERT_TRUE(FramesUntil([&] { return Shown("Online/Notice"); }));
  EXPECT_EQ(TextAt("Online/Notice"), "Lost the connection to the room server; reconnecting...");
  Frames(2);
  EXPECT_FALSE(match()->GeneratedRobot);
  EXPECT_FALSE(match()->isGameStarted());
  EXPECT_FALSE(match()->isMPGameWon() || match()->isMPGameLost());
  EXPECT_TRUE(Shown("Menu"));
  EXPECT_FALSE(Shown("Online/VsPanel"));

  // The server comes back on its port: the game finds it on its own, and ONLINE works again.
  rooms_ = std::make_unique<test::RoomServerProcess>(
      std::vector<std::string>{"--port", std::to_string(port)});
  ASSERT_EQ(rooms_->port(), port) << rooms_->output();
  ASSERT_TRUE(FramesUntil([&] { return net->IsConnected(); }, 60)) << "no reconnection";
  EXPECT_TRUE(FramesUntil(
      [&] { return log_.Contains("Connected to the room server again: ONLINE is back"); }));
  Press("Online/Buttons/Random");
  EXPECT_TRUE(FramesUntil([&] { return net->InRoom(); }));
}

// A code whose join has ended (refused here) is no request any more: a private room asked for
// while the server is away is not turned into that old join once the game is connected again.
TEST_F(OnlineRoomFlowTest, AnEndedJoinByCodeIsNotMadeAgainOnReconnection) {
  NetworkClient* net = StartConnected();
  ASSERT_TRUE(net);
  auto* connection = engine().FindObjectOfType<game::PhotonConnect>();
  ASSERT_TRUE(connection);
  connection->JoinSpecificRoom(std::string("12345"));
  ASSERT_TRUE(FramesUntil([&] { return log_.Contains("Joining this room failed"); }));

  const int port = rooms_->port();
  rooms_->Stop();
  ASSERT_TRUE(FramesUntil([&] { return !net->IsConnected(); }, 20));
  connection->CreateSpecificRoom();
  rooms_ = std::make_unique<test::RoomServerProcess>(
      std::vector<std::string>{"--port", std::to_string(port)});
  ASSERT_EQ(rooms_->port(), port) << rooms_->output();
  ASSERT_TRUE(FramesUntil([&] { return net->IsConnected(); }, 60)) << "no reconnection";
  // The server answers in order: once a random room is joined, any join sent before it has
  // had its answer.
  Press("Online/Buttons/Random");
  ASSERT_TRUE(FramesUntil([&] { return net->InRoom(); }));
  int refusals = 0;
  for (const std::string& line : log_.texts())
    refusals += line.find("Joining this room failed") != std::string::npos;
  EXPECT_EQ(refusals, 1);
}

// A level against the computer and the garage need no room: a room server that goes away
// there is told on the notice, and the screen stays, the menus keeping away.
class LostRoomServerTest : public OnlineRoomFlowTest,
                           public ::testing::WithParamInterface<const char*> {};

TEST_P(LostRoomServerTest, LeavesTheScreenOfAGameWithoutARoomAsItIs) {
  NetworkClient* net = StartConnected();
  ASSERT_TRUE(net);
  const bool fight = GetParam() == std::string("Menu/PlayButton");
  Press(GetParam());
  if (fight) {
    ASSERT_TRUE(FramesUntil([&] { return match()->isGameStarted(); }));
  }
  rooms_->Stop();
  ASSERT_TRUE(FramesUntil([&] { return !net->IsConnected(); }, 20));
  ASSERT_TRUE(FramesUntil([&] { return Shown("Online/Notice"); }));
  EXPECT_EQ(TextAt("Online/Notice"), "Lost the connection to the room server; reconnecting...");
  Frames(2);
  EXPECT_EQ(match()->isGameStarted(), fight);
  EXPECT_FALSE(Shown("Menu"));
  EXPECT_FALSE(Shown("Online/Buttons"));
}

INSTANTIATE_TEST_SUITE_P(FightAndGarage, LostRoomServerTest,
                         ::testing::Values("Menu/PlayButton", "Menu/GarageButton"));

// A round can always be left: its LEAVE takes the player out of the room (the opponent's game
// sees the departure and wins) and back to the menus.
TEST_F(OnlineRoomFlowTest, TheRoundsLeaveTakesThePlayerOutAndBackToTheMenus) {
  NetworkClient* net = StartConnected();
  ASSERT_TRUE(net);
  EXPECT_FALSE(Shown("Online/RoundLeave"));
  Press("Online/Buttons/Private");
  ASSERT_TRUE(FramesUntil([&] { return !TextAt("Online/RoomID").empty(); }));
  RoomClient* other = FillTheRoom(net->roomName());
  EXPECT_FALSE(Shown("Online/RoundLeave")) << "not during the countdown";
  ASSERT_TRUE(FramesUntil([&] { return match()->GeneratedRobot && match()->isGameStarted(); }));
  EXPECT_TRUE(Shown("Online/RoundLeave"));
  Press("Online/RoundLeave");
  ASSERT_TRUE(FramesUntil([&] { return !net->InRoom(); }));
  EXPECT_TRUE(FramesUntil([&] { return other->PlayerCount() == 1; })) << "the opponent sees it";
  EXPECT_FALSE(match()->GeneratedRobot);
  EXPECT_FALSE(match()->isGameStarted());
  EXPECT_TRUE(Shown("Menu"));
  EXPECT_FALSE(Shown("Online/RoundLeave"));
}

// An opponent who is gone is asked for no rematch: not when their leave gave the win, nor when
// they leave while the result shows.
TEST_F(OnlineRoomFlowTest, NoRematchIsOfferedAgainstAPlayerWhoIsGone) {
  NetworkClient* net = StartConnected();
  ASSERT_TRUE(net);
  for (bool resultFirst : {false, true}) {
    SCOPED_TRACE(resultFirst ? "left after the result" : "left during the round");
    Press("Online/Buttons/Private");
    ASSERT_TRUE(FramesUntil([&] { return !TextAt("Online/RoomID").empty(); }));
    RoomClient* other = FillTheRoom(net->roomName());
    ASSERT_TRUE(FramesUntil([&] { return match()->GeneratedRobot && match()->isGameStarted(); }));
    const char* view = resultFirst ? "ResultPanel/LoseView" : "ResultPanel/WinView";
    if (resultFirst) {
      match()->LoseMultiPlayer();
      ASSERT_TRUE(FramesUntil([&] { return Shown(view); }));
      EXPECT_TRUE(FindIn("MatchCanvas", "ResultPanel/LoseView/Rematch")
                      ->gameObject()
                      ->GetComponent<Button>()
                      ->interactable);
    }
    other->LeaveRoom();
    ASSERT_TRUE(FramesUntil([&] { return Shown(view) && net->PlayerCount() == 1; }));
    Frames(2);
    EXPECT_FALSE(FindIn("MatchCanvas", std::string(view) + "/Rematch")
                     ->gameObject()
                     ->GetComponent<Button>()
                     ->interactable);
    EXPECT_EQ(TextAt("Online/Notice"), "Other Player Left ");
    Press(resultFirst ? "ResultPanel/LoseView/Leave" : "ResultPanel/WinView/Leave");
    ASSERT_TRUE(FramesUntil([&] { return !net->InRoom() && Shown("Online/Buttons"); }));
  }
}

// A game of the first version knows nothing of the round's arena and would fight in one of its
// own: the room server lets it in no more, and the player reads why.
TEST_F(OnlineRoomFlowTest, AnOlderGameIsRefusedWithTheReason) {
  ASSERT_GT(rooms_->port(), 0) << rooms_->output();
  NetworkSettings old = RoomSettings();
  old.appVersion = "1";
  Start(1, 5, false, old);
  ASSERT_TRUE(FramesUntil([&] { return Shown("Online/Notice"); }));
  EXPECT_EQ(TextAt("Online/Notice"),
            "The room server refused this game: this game is \"robot-arena\" version \"1\" but "
            "the server serves \"robot-arena\" version \"2\"; update the game");
  NetworkClient* net = NetworkClient::Find();
  ASSERT_TRUE(net);
  RunUntil(3, [] { return false; });
  EXPECT_FALSE(net->IsConnected());
}

}  // namespace
}  // namespace ra::app
