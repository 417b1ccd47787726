#pragma once
// robot-arena-services' settings, from its command line (main.cpp lists the flags).

#include <string>
#include <thread>

#include "platform/network/protocol/WrongRoomCodes.h"

namespace ra::services {

struct ServerOptions {
  std::string address = "0.0.0.0";
  unsigned short port = 8080;
  std::string db = "sqlite:robot-arena-services.sqlite";
  int threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  // The load balancer's address: only its connections may name the caller's address in
  // X-Forwarded-For. Empty: the header is ignored.
  std::string trustedProxy;
  std::string ticketKeyFile;
  std::string operatorKeyFile;  // room servers announce themselves with it; without: no directory
                                // // the room servers' key; without it no connect tickets
  std::string appId = "robot-arena";            // the one application social tokens are issued for
  std::string instanceId;                       // answered at /instance; empty: drawn at start
  std::string leaderboardId = "level_reached";  // the board the web pages show
  std::string roomsStatusUrl;  // the room server's status port, for the operator page; "" none
  // Sign-ins per social account and per address in 10 minutes; friend requests per day.
  int signInsPerAccount = 5;
  int signInsPerAddress = 10;
  int friendRequestsPerDay = 100;
  int invitesPerHour = 120;        // party invitations one player may send
  int pushTokensPerAddress = 30;   // in 10 minutes
  int connectionsPerAddress = 64;  // open at once, push streams included
  int requestSeconds = 10;         // for a request, once begun, to arrive whole
  // The window of the room directory's limits on room codes no room has.
  int wrongCodeSeconds = protocol::kWrongCodeWindowSeconds;
  // Lifetimes in seconds.
  long long socialTokenSeconds = 24 * 3600;
  long long sessionSeconds = 24 * 3600;
  long long roomTicketSeconds = 10 * 60;
};

}  // namespace ra::services
