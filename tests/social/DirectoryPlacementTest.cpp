// The room connection's questions to the room directory when it cannot place the player: the
// real services on loopback (with the directory on, or off) and a real room server that is not
// in the directory, which the game connects to at start as its build's server. The player reads
// why no room came (too many wrong codes among the reasons) and stays on that server; services
// that run no directory leave the game to it; a directory that never answers fails the request
// at the services' time-out, with the frames running meanwhile; a server the directory names
// that never answers is asked about once more, and the next answer is followed; a build's
// server that does not answer leaves the game to wait where the directory says.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <tuple>

#include "game/net/PhotonConnect.h"
#include "network/RoomServerProcess.h"
#include "platform/network/RoomClient.h"
#include "platform/services/BackendClient.h"
#include "platform/services/Config.h"
#include "platform/services/api/ServicesApi.h"
#include "services/HostileServer.h"
#include "social/SocialFixture.h"

namespace ra::game::test {
namespace {

// The services' operator key, in a file of this test process, written before they start.
std::filesystem::path OperatorKeyFile() {
  return std::filesystem::temp_directory_path() / ("ra-operator-key-" + std::to_string(getpid()));
}
std::string WrittenOperatorKey() {
  std::ofstream(OperatorKeyFile()) << std::string(48, 'o') << '\n';
  return OperatorKeyFile().string();
}

class DirectoryPlacementTest : public SocialFixture {
 protected:
  // `announced`: the room server is in the directory as rooms-z.
  explicit DirectoryPlacementTest(bool directory = true, bool announced = false)
      : SocialFixture(
            true, directory ? std::vector<std::string>{"--operator-key-file", WrittenOperatorKey()}
                            : std::vector<std::string>{}) {
    std::vector<std::string> args = {"--ticket-key-file", ticketKeyFile().string()};
    if (announced)
      args.insert(args.end(),
                  {"--services", "http://127.0.0.1:" + std::to_string(port()),
                   "--operator-key-file", OperatorKeyFile().string(), "--server-id", "rooms-z"});
    rooms_ = std::make_unique<ra::test::RoomServerProcess>(args);
    if (announced) {
      EXPECT_FALSE(rooms_->WaitForLine("in the room directory").empty()) << rooms_->output();
    }
  }
  ~DirectoryPlacementTest() override { std::filesystem::remove(OperatorKeyFile()); }

  // The game signed in and on its build's room server.
  void StartGame() {
    ASSERT_NE(port(), 0);
    ASSERT_GT(rooms_->port(), 0) << rooms_->output();
    std::tie(client_, room_) = StartRoomGame(rooms_->port());
    ASSERT_TRUE(FramesUntil([&] { return client_->IsConnected(); })) << rooms_->output();
    ASSERT_TRUE(BackendClient::IsSignedIn());
  }

  std::unique_ptr<ra::test::RoomServerProcess> rooms_;
  RoomClient* client_ = nullptr;
  PhotonConnect* room_ = nullptr;
};

TEST_F(DirectoryPlacementTest, ADirectoryWithNoServerOrNoSuchCodeSaysSoAndTheGameStaysPut) {
  StartGame();
  room_->JoinRandomRoom();
  ASSERT_TRUE(FramesUntil([&] { return log_.Contains("Finding a room server failed: "); }));
  EXPECT_TRUE(log_.Contains("503 no room server is up; try again in a few seconds"));
  // A private room likewise; a code is asked for as the room server would answer it.
  room_->CreateSpecificRoom();
  ASSERT_TRUE(FramesUntil([&] { return log_.Contains("POST /backend/rooms/private: 503"); }));
  room_->JoinSpecificRoom(std::string("4321"));
  ASSERT_TRUE(FramesUntil(
      [&] { return log_.Contains("Joining room failed \nThere is no room with that code."); }));
  EXPECT_TRUE(client_->IsConnected());
  EXPECT_FALSE(client_->InRoom());
  EXPECT_FALSE(room_->joinedSpecificRoom);
  EXPECT_FALSE(log_.Contains("OnDisconnected("));
}

TEST_F(DirectoryPlacementTest, TooManyWrongCodesAreRefusedWithTheReasonOnTheFeedbackLine) {
  StartGame();
  const std::string unknown = "Joining room failed \nThere is no room with that code.";
  for (int i = 1; i <= 5; ++i) {
    room_->JoinSpecificRoom(std::to_string(4320 + i));
    ASSERT_TRUE(FramesUntil([&] { return log_.Count(unknown) == i; })) << i;
  }
  room_->JoinSpecificRoom(std::string("4326"));
  ASSERT_TRUE(FramesUntil([&] {
    return log_.Contains("Joining room failed \nToo many wrong room codes. Try again in ");
  }));
  EXPECT_EQ(log_.Count(unknown), 5);
  EXPECT_TRUE(client_->IsConnected());
  EXPECT_FALSE(client_->InRoom());
  EXPECT_FALSE(room_->joinedSpecificRoom);
}

TEST_F(DirectoryPlacementTest, ADirectoryThatNeverAnswersFailsTheRequestWhileFramesRun) {
  StartGame();
  // The services' address now leads to a host that answers a byte every few seconds.
  ra::test::HostileServer hung(ra::test::HostileServer::Behaviour::Trickle);
  const auto config = dir_.path() / "hung.json";
  std::ofstream(config) << R"({"services": {"url": ")" << hung.Url("")
                        << R"(", "readTimeoutSeconds": 10, "requestTimeoutSeconds": 1.5}})";
  ASSERT_TRUE(Config::Load(config));
  room_->JoinRandomRoom();
  Frames(5);
  EXPECT_FALSE(log_.Contains("Finding a room server failed: "));
  ASSERT_TRUE(FramesUntil([&] { return log_.Contains("Finding a room server failed: "); }));
  EXPECT_TRUE(log_.Contains("/backend/rooms/random\" failed: no complete answer within 1.5 s"));
  EXPECT_TRUE(client_->IsConnected());
  EXPECT_FALSE(client_->InRoom());
}

class NoDirectoryTest : public DirectoryPlacementTest {
 protected:
  NoDirectoryTest() : DirectoryPlacementTest(false) {}
};

TEST_F(NoDirectoryTest, ServicesWithoutADirectoryLeaveRoomsToTheBuildsServer) {
  StartGame();
  room_->JoinRandomRoom();
  ASSERT_TRUE(FramesUntil([&] { return log_.Contains("Room Joined Current Players = 1"); }));
  EXPECT_TRUE(log_.Contains("PhotonConnect: the services run no room directory"));
  EXPECT_TRUE(log_.Contains("Join Random Room Failed no room available creating new..."));
  EXPECT_TRUE(client_->InRoom());
}

class ServerInDirectoryTest : public DirectoryPlacementTest {
 protected:
  ServerInDirectoryTest() : DirectoryPlacementTest(true, true) {}
};

TEST_F(ServerInDirectoryTest, ANamedServerThatNeverAnswersIsAskedAboutOnceMore) {
  StartGame();
  // rooms-a is announced once with nobody behind its port: empty and first by name, so the
  // first private room goes there; the placement fills its capacity of one, so the next goes
  // to the game's own server, which the move to rooms-a left.
  const nlohmann::json dead = {{api::kServerId, "rooms-a"},
                               {api::kHost, "127.0.0.1"},
                               {api::kPort, ra::test::FreePort()},
                               {api::kCapacity, 1},
                               {api::kLoad, 0}};
  ASSERT_EQ(api().Post(std::string(api::kRoomAnnouncePath), dead, std::string(48, 'o')).status,
            200);
  room_->CreateSpecificRoom();
  ASSERT_TRUE(FramesUntil([&] { return client_->InRoom(); }, 20)) << rooms_->output();
  EXPECT_TRUE(log_.Contains("PhotonConnect: the room directory sends this game to rooms-a"));
  EXPECT_TRUE(log_.Contains("That room server does not answer; asking for another..."));
  EXPECT_TRUE(log_.Contains("PhotonConnect: the room directory sends this game to rooms-z"));
  EXPECT_FALSE(log_.Contains("The room server does not answer; trying again"));
  EXPECT_EQ(client_->PlayerCount(), 1);
}

TEST_F(ServerInDirectoryTest, WhenTheBuildsServerDoesNotAnswerTheGameWaitsWhereTheDirectorySays) {
  ASSERT_NE(port(), 0);
  ASSERT_GT(rooms_->port(), 0) << rooms_->output();
  // Nothing answers on the build's port; rooms-z is the directory's only server.
  std::tie(client_, room_) = StartRoomGame(ra::test::FreePort());
  ASSERT_TRUE(FramesUntil([&] { return client_->IsConnected(); }, 20)) << rooms_->output();
  EXPECT_TRUE(log_.Contains("The room server does not answer; trying again in the background..."));
  EXPECT_TRUE(log_.Contains(
      "PhotonConnect: the build's room server does not answer, so this game waits on rooms-z"));
  EXPECT_TRUE(log_.Contains("Connected to the room server again: ONLINE is back"));
  room_->JoinRandomRoom();
  EXPECT_TRUE(FramesUntil([&] { return client_->InRoom(); })) << rooms_->output();
}

}  // namespace
}  // namespace ra::game::test
