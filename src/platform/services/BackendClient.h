#pragma once
// The game backend's client (robot-arena-services /backend): login with a social-network
// access token, the is-signed-in query, statistics, the title display name, friends, player
// profiles, push registration, cloud functions and room connect tickets.
//
// Every call after the login carries the session ticket the login returned; the backend takes
// the caller's id from it. Results come through Asyncs that routines await, so they reach the
// game on the main thread during the frame. `error` is empty on success and otherwise the
// backend's error report, fit for the log.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/AsyncOperation.h"
#include "platform/services/ServiceHttp.h"

namespace ra {

class BackendClient {
 public:
  struct LoginResult {
    std::string error;
    std::string playerId;
    bool newlyCreated = false;
  };
  struct Statistic {
    std::string name;
    int value = 0;
  };
  struct StatisticsResult {
    std::string error;
    std::vector<Statistic> statistics;
  };
  struct FriendInfo {
    std::string friendPlayerId;
    std::string socialName;    // the friend's full name on the social network
    std::string socialUserId;  // for the friend's picture
  };
  struct FriendsResult {
    std::string error;
    std::vector<FriendInfo> friends;  // in the order the backend keeps them
  };
  struct LinkedAccount {
    std::string platform;
    std::string platformUserId;
  };
  struct ProfileResult {
    std::string error;
    std::string playerId;
    std::string displayName;
    std::vector<LinkedAccount> linkedAccounts;
  };
  struct FunctionResult {
    std::string error;
    int status = 0;  // the HTTP status; 0 when no answer came
    std::string functionName;
    std::string result;  // the function's text result ("1/23848710" for a status check)
    std::string json;    // the whole answer, for the log
  };
  struct TicketResult {
    std::string error;
    std::string ticket;
    long long expiresAt = 0;
  };
  // What the room directory asks are for: a random match, a new private room, a private room
  // by its code, a server to wait on (when the build's own does not answer).
  enum class RoomRequest { Random, Private, Join, Lobby };
  // Where the room directory sends a player, with a connect ticket for that server only.
  struct RoomPlacement {
    std::string error;
    int status = 0;      // the HTTP status; 0 when no answer came
    std::string reason;  // a refusal's own text, for the player ({"error"}); empty when none
    // These services run no room directory (they take no room server's announcements): the
    // build's room server is the only one.
    bool directoryOff = false;
    std::string serverId, host, ticket;
    int port = 0;
    std::string code;      // the new private room's code
    bool waiting = false;  // a player waits there for a random match (api::kWaiting)
  };

  // True once a login has succeeded in this run.
  static bool IsSignedIn();
  static std::string PlayerId();

  static std::shared_ptr<Async<LoginResult>> LoginWithSocialToken(const std::string& accessToken,
                                                                  bool createAccount);
  // Written together, in the given order.
  static std::shared_ptr<Async<ServiceReply>> UpdatePlayerStatistics(
      const std::vector<Statistic>& statistics);
  static std::shared_ptr<Async<StatisticsResult>> GetPlayerStatistics();
  static std::shared_ptr<Async<ServiceReply>> UpdateUserTitleDisplayName(const std::string& name);
  static std::shared_ptr<Async<FriendsResult>> GetFriendsList();
  static std::shared_ptr<Async<ServiceReply>> AddFriend(const std::string& friendPlayerId);
  static std::shared_ptr<Async<ServiceReply>> RemoveFriend(const std::string& friendPlayerId);
  static std::shared_ptr<Async<ProfileResult>> GetPlayerProfile(const std::string& playerId);
  static std::shared_ptr<Async<ServiceReply>> RegisterForPush(const std::string& deviceToken,
                                                              bool sendConfirmation,
                                                              const std::string& message);
  static std::shared_ptr<Async<FunctionResult>> ExecuteFunction(
      const std::string& functionName, const std::map<std::string, std::string>& parameters);
  static std::shared_ptr<Async<TicketResult>> GetRoomTicket();
  // Asks the room directory where to go for `request`; `code` is the room code of a Join. An
  // answer that names no reachable server (no host, no port, no ticket) is an error.
  static std::shared_ptr<Async<RoomPlacement>> PlaceInRoom(RoomRequest request,
                                                           const std::string& code = "");
  // Forgets the session (a sign-out); the ticket is revoked on the backend.
  static void ForgetSession();
};

}  // namespace ra
