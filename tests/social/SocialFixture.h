#pragma once
// The game's social components against the real services on loopback: a robot-arena-services
// process on an SQLite file in a temp folder (stopped by its pid when the test ends, also on
// failure), the build's settings pointing at it, and the engine's data folder as this game's
// device. Other players are plain HTTP callers (Api) with their own push streams (EventReader).

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ServicesFixture.h"
#include "game/GameFixture.h"
#include "game/state/GameManager.h"
#include "platform/engine/GameObject.h"

namespace ra {
class RoomClient;
}

namespace ra::game {
class PhotonConnect;
}

namespace ra::game::test {

class SocialFixture : public GameFixture {
 protected:
  // `withTicketKey`: the services sign room tickets with ticketKeyFile() (which a room server
  // may check them with either way). `extraArgs` go to the services' command line.
  explicit SocialFixture(bool withTicketKey = false, std::vector<std::string> extraArgs = {});
  ~SocialFixture() override;

  // The game's clock (GameManager::currentTimeInt), through a manager that never wakes.
  void SetClock(int seconds);
  // The game quits and starts again on this device: a new engine, whose services clients start
  // signed out (their sessions went with the old engine), on the same data folder.
  void Relaunch();

  // The game's sign-in and room connection, with a room client for the room server on
  // `roomsPort` (the build's server): the sign-in and leaderboard components and PhotonConnect.
  std::pair<RoomClient*, PhotonConnect*> StartRoomGame(int roomsPort);

  ra::test::Api& api() { return *api_; }
  int port() const { return server_->port(); }
  std::filesystem::path ticketKeyFile() const { return dir_.path() / "ticket-key"; }

  ra::test::TempDir dir_{"ra-social"};
  std::unique_ptr<ra::test::ServerProcess> server_;
  std::unique_ptr<ra::test::Api> api_;

 private:
  GameManager* clock_ = nullptr;
};

}  // namespace ra::game::test
