#pragma once
// The services' one schema: its versioned migrations and every statement the routes run.
// Statements are written once, with $1..$n parameters, and prepared by both stores (SQLite
// reads $1 as a named parameter). Times are Unix seconds unless a column says _us
// (microseconds, for tie order).

#include <string_view>
#include <vector>

namespace ra::services {

enum class Stmt {
  kInsertSecret,
  kFindSecret,
  kRevokeSecret,
  kFindSocialUserBySecret,
  kInsertSocialUser,
  kFindSocialUser,
  kSetSocialName,
  kFindPlayerBySocial,
  kInsertPlayer,
  kFindPlayer,
  kSetDisplayName,
  kReadStatistics,
  kReadStatistic,
  kWriteStatistic,
  kListFriends,
  kIsFriend,
  kAddFriend,
  kRemoveFriend,
  kInsertPushDevice,
  kBindPushDevice,
  kFindPushDevice,
  kSeePushDevice,
  kPurgePushDevices,
  kSignOutDevices,
  kDropDevicePushes,
  kDevicesOfPlayer,
  kNextPushSeq,
  kInsertPush,
  kPendingPushes,
  kAcknowledgePushes,
  kPurgePushes,
  kFindGamesPlayer,
  kInsertGamesPlayer,
  kReportScore,
  kReadScore,
  kCountBetter,
  kScoresPage,
  kFindPlayerCard,
  kCountPlayersOnline,
  kInsertAnalytics,
  kAnnounceRoomServer,
  kLiveRoomServers,
  kCountPlacement,
  kTakeMatchmakingTurn,
  kRandomServer,
  kSetRandomServer,
  kFindRandomWait,
  kTakeRandomWait,
  kInsertRandomWait,
  kPurgeRandomWaits,
  kReservePrivateRoom,
  kFindPrivateRoom,
  kPurgePrivateRooms,
  kCount  // number of statements, not a statement
};

struct Migration {
  int version;
  // DDL separated by ";". "{serial}" stands for the store's auto-increment key type.
  std::string_view sql;
};

class Schema {
 public:
  static const std::vector<Migration>& Migrations();
  static std::string_view Sql(Stmt statement);
  static std::string_view Name(Stmt statement);  // the prepared statement's name
};

}  // namespace ra::services
