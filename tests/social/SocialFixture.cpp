/*
 * Runs a services process on a temp database and points the game's settings at its port. The
 * constructor installs the services clients on the engine, starts the server, then writes and
 * loads the settings, since they need the port it got. Relaunch swaps the engine while the server,
 * its database and the settings stay. The id statics outlive an engine, so they are cleared at
 * construction, relaunch and destruction.
 */
#include "social/SocialFixture.h"

#include <fstream>

#include "game/net/PhotonConnect.h"
#include "game/seams/OnlineServices.h"
#include "game/seams/SocialSeam.h"
#include "game/social/LeaderboardsScript.h"
#include "game/social/PlayFabFacebookAuth.h"
#include "platform/network/RoomClient.h"
#include "platform/services/Config.h"

namespace ra::game::test {

namespace {
// The ids the social features pass around are process-wide statics of the game: a game that
// starts has none.
void ClearSocialIds() {
  SocialIds::playFabId.clear();
  SocialIds::OtherPlayerID.clear();
  SocialIds::joinRoomID.clear();
}
}  // namespace

SocialFixture::SocialFixture(bool withTicketKey, std::vector<std::string> extraArgs) {
  ClearSocialIds();
  OnlineServices::Install(engine());
  const std::string db = "sqlite:" + (dir_.path() / "services.sqlite").string();
  std::vector<std::string> args = {
      "--db", db, "--threads", "2", "--signins-per-account", "1000", "--signins-per-address",
      "1000"};
  std::ofstream(ticketKeyFile()) << std::string(48, 'k') << '\n';
  if (withTicketKey) args.insert(args.end(), {"--ticket-key-file", ticketKeyFile().string()});
  args.insert(args.end(), extraArgs.begin(), extraArgs.end());
  server_ = std::make_unique<ra::test::ServerProcess>(args);
  // Without a port the settings are not loaded and api_ stays null, so a test must check port()
  // before it calls api().
  if (server_->port() == 0) return;
  const auto config = dir_.path() / "robot-arena.json";
  // The temporary stream closes at the end of this statement, so the file is complete when
  // Config::Load reads it.
  std::ofstream(config) << R"({"services": {"url": "http://127.0.0.1:)" << server_->port()
                        << R"(", "connectTimeoutSeconds": 5, "readTimeoutSeconds": 10},
      "timeService": {"url": "http://127.0.0.1:)"
                        << server_->port() << R"(/time"},
      "social": {"appId": "robot-arena"},
      "gameServices": {"leaderboardId": "level_reached"},
      "ads": {"interstitialUnitId": "test-interstitial"}})";
  Config::Load(config);
  api_ = std::make_unique<ra::test::Api>(server_->port());
}

SocialFixture::~SocialFixture() { ClearSocialIds(); }

void SocialFixture::Relaunch() {
  RestartEngine();
  ClearSocialIds();
  // The old manager went with its engine; the next SetClock makes another.
  clock_ = nullptr;
  OnlineServices::Install(engine());
}

std::pair<RoomClient*, PhotonConnect*> SocialFixture::StartRoomGame(int roomsPort) {
  NetworkSettings settings = NetworkSettings::FromConfig();
  settings.port = roomsPort;
  // The engine owns the client; callers get a plain pointer, good until the engine goes.
  RoomClient* client = engine().AddSystem(std::make_unique<RoomClient>(settings));
  GameObject* social = GameObject::Create("Social");
  social->AddComponent<PlayFabFacebookAuth>();
  social->AddComponent<LeaderboardsScript>();
  return {client, Make<PhotonConnect>("PhotonConnect")};
}

void SocialFixture::SetClock(int seconds) {
  if (!clock_) {
    GameObject* g = GameObject::Create("Clock");
    // Inactive before the component is added, so the manager does not wake, and _instance is set
    // by hand below.
    g->SetActive(false);
    clock_ = g->AddComponent<GameManager>();
    GameManager::_instance = clock_;
  }
  clock_->currentTimeInt = seconds;
}

}  // namespace ra::game::test
