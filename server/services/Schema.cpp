#include "Schema.h"

#include <array>
#include <cassert>

namespace ra::services {

namespace {

// One row of the table. Some statements rely on each other: count_better and scores_page must rank
// alike, as must the scores_rank index. With scores 90, 80 reported at 5 and 80 reported at 7,
// count_better gives 2 for the last, which is also its offset in the page. report_score leaves an
// equal or lower score untouched, so a repeated result keeps its earlier report time and its place
// among ties.
struct Entry {
  // Repeats the row's position as a Stmt, which lets InEnumOrder compare the two.
  Stmt id;
  // Each prepared statement is known by this name, so two rows should not share one.
  std::string_view name;
  // Conditions on time are strict on the living side: find_secret matches a secret expiring at
  // 1000 when asked at 999, but not at 1000. pending_pushes takes rows created after its cutoff
  // and purge_pushes deletes those at or before its own, so with equal cutoffs no row is both
  // pending and purged for age. Where a statement ends in RETURNING, an empty result tells the
  // caller that no row changed, as when add_friend meets an existing pair.
  std::string_view sql;
};

// In enum order, which the static_assert below checks.
constexpr std::array<Entry, static_cast<std::size_t>(Stmt::kCount)> kStatements{{
    {Stmt::kInsertSecret, "insert_secret",
     "INSERT INTO secrets (hash, kind, owner, app_id, expires_at, revoked) "
     "VALUES ($1, $2, $3, $4, $5, 0)"},
    {Stmt::kFindSecret, "find_secret",
     "SELECT owner, app_id FROM secrets "
     "WHERE hash = $1 AND kind = $2 AND revoked = 0 AND expires_at > $3"},
    {Stmt::kRevokeSecret, "revoke_secret",
     "UPDATE secrets SET revoked = 1 WHERE hash = $1 AND kind = $2"},
    {Stmt::kFindSocialUserBySecret, "find_social_user_by_secret",
     "SELECT user_id FROM social_users WHERE secret_hash = $1"},
    // First sign-ins insert ON CONFLICT DO NOTHING and read again: of two racing sign-ins of
    // one device, the second waits for the first and takes the account it made.
    {Stmt::kInsertSocialUser, "insert_social_user",
     "INSERT INTO social_users (user_id, secret_hash, name, created_at) "
     "VALUES ($1, $2, $3, $4) ON CONFLICT DO NOTHING"},
    {Stmt::kFindSocialUser, "find_social_user",
     "SELECT user_id, name FROM social_users WHERE user_id = $1"},
    {Stmt::kSetSocialName, "set_social_name",
     "UPDATE social_users SET name = $2 WHERE user_id = $1"},
    {Stmt::kFindPlayerBySocial, "find_player_by_social",
     "SELECT player_id FROM players WHERE social_user_id = $1"},
    {Stmt::kInsertPlayer, "insert_player",
     "INSERT INTO players (player_id, social_user_id, display_name, created_at) "
     "VALUES ($1, $2, '', $3) ON CONFLICT DO NOTHING RETURNING player_id"},
    {Stmt::kFindPlayer, "find_player",
     "SELECT player_id, display_name, social_user_id FROM players WHERE player_id = $1"},
    {Stmt::kSetDisplayName, "set_display_name",
     "UPDATE players SET display_name = $2 WHERE player_id = $1"},
    {Stmt::kReadStatistics, "read_statistics",
     "SELECT name, value FROM statistics WHERE player_id = $1 ORDER BY name"},
    {Stmt::kReadStatistic, "read_statistic",
     "SELECT value FROM statistics WHERE player_id = $1 AND name = $2"},
    {Stmt::kWriteStatistic, "write_statistic",
     "INSERT INTO statistics (player_id, name, value) VALUES ($1, $2, $3) "
     "ON CONFLICT (player_id, name) DO UPDATE SET value = excluded.value"},
    {Stmt::kListFriends, "list_friends",
     "SELECT f.friend_id, u.name, u.user_id FROM friends f "
     "JOIN players p ON p.player_id = f.friend_id "
     "JOIN social_users u ON u.user_id = p.social_user_id "
     "WHERE f.player_id = $1 ORDER BY f.added_us, f.friend_id"},
    {Stmt::kIsFriend, "is_friend", "SELECT 1 FROM friends WHERE player_id = $1 AND friend_id = $2"},
    {Stmt::kAddFriend, "add_friend",
     "INSERT INTO friends (player_id, friend_id, added_us) VALUES ($1, $2, $3) "
     "ON CONFLICT DO NOTHING RETURNING friend_id"},
    {Stmt::kRemoveFriend, "remove_friend",
     "DELETE FROM friends WHERE (player_id = $1 AND friend_id = $2) "
     "OR (player_id = $2 AND friend_id = $1) RETURNING player_id"},
    {Stmt::kInsertPushDevice, "insert_push_device",
     "INSERT INTO push_devices (token_hash, player_id, created_at, seen_at) VALUES ($1, '', $2, "
     "$2)"},
    {Stmt::kBindPushDevice, "bind_push_device",
     "UPDATE push_devices SET player_id = $2, seen_at = $3, signed_out = 0 "
     "WHERE token_hash = $1 AND seen_at > $4 RETURNING token_hash"},
    // A device token lasts while it is used: api::kPushKeepDays after it was last seen.
    {Stmt::kFindPushDevice, "find_push_device",
     "SELECT player_id FROM push_devices WHERE token_hash = $1 AND seen_at > $2"},
    {Stmt::kSeePushDevice, "see_push_device",
     "UPDATE push_devices SET seen_at = $2 WHERE token_hash = $1"},
    {Stmt::kPurgePushDevices, "purge_push_devices", "DELETE FROM push_devices WHERE seen_at <= $1"},
    // A player's sign-out holds their devices' pushes (kept, not sent) until the player
    // registers the device again; another player registering it drops them.
    {Stmt::kSignOutDevices, "sign_out_devices",
     "UPDATE push_devices SET signed_out = 1 WHERE player_id = $1"},
    {Stmt::kDropDevicePushes, "drop_device_pushes",
     "UPDATE pushes SET delivered = 1 WHERE token_hash = $1"},
    // In one order, so that two transactions pushing to the same devices lock them alike.
    {Stmt::kDevicesOfPlayer, "devices_of_player",
     "SELECT token_hash FROM push_devices WHERE player_id = $1 ORDER BY token_hash"},
    // A device's pushes are numbered by the device: taking the number locks its row until the
    // transaction ends, so numbers commit in the order they were taken and a stream that has
    // read number n has seen every committed number below it. (A shared sequence lets a later
    // id commit first; the stream moved past the earlier one and lost it.)
    {Stmt::kNextPushSeq, "next_push_seq",
     "UPDATE push_devices SET last_seq = last_seq + 1 WHERE token_hash = $1 RETURNING last_seq"},
    {Stmt::kInsertPush, "insert_push",
     "INSERT INTO pushes (token_hash, seq, payload, created_at, delivered) "
     "VALUES ($1, $2, $3, $4, 0)"},
    {Stmt::kPendingPushes, "pending_pushes",
     "SELECT p.seq, p.payload FROM pushes p JOIN push_devices d ON d.token_hash = p.token_hash "
     "WHERE p.token_hash = $1 AND d.signed_out = 0 AND p.delivered = 0 AND p.created_at > $2 "
     "AND p.seq > $3 ORDER BY p.seq LIMIT $4"},
    {Stmt::kAcknowledgePushes, "acknowledge_pushes",
     "UPDATE pushes SET delivered = 1 WHERE token_hash = $1 AND seq <= $2 AND delivered = 0 "
     "RETURNING seq"},
    {Stmt::kPurgePushes, "purge_pushes",
     "DELETE FROM pushes WHERE created_at <= $1 OR delivered = 1"},
    {Stmt::kFindGamesPlayer, "find_games_player",
     "SELECT games_id FROM games_players WHERE device_hash = $1"},
    {Stmt::kInsertGamesPlayer, "insert_games_player",
     "INSERT INTO games_players (games_id, device_hash, created_at) VALUES ($1, $2, $3) "
     "ON CONFLICT DO NOTHING"},
    {Stmt::kReportScore, "report_score",
     "INSERT INTO scores (leaderboard_id, games_id, score, reported_us) VALUES ($1, $2, $3, $4) "
     "ON CONFLICT (leaderboard_id, games_id) DO UPDATE "
     "SET score = excluded.score, reported_us = excluded.reported_us "
     "WHERE excluded.score > scores.score"},
    {Stmt::kReadScore, "read_score",
     "SELECT score, reported_us FROM scores WHERE leaderboard_id = $1 AND games_id = $2"},
    // Rank order: higher score first, then the earlier report, then the player id.
    {Stmt::kCountBetter, "count_better",
     "SELECT COUNT(*) FROM scores WHERE leaderboard_id = $1 AND (score > $2 OR (score = $2 "
     "AND (reported_us < $3 OR (reported_us = $3 AND games_id < $4))))"},
    // Games id, name, score and the backend id ('' when the device has no backend account).
    {Stmt::kScoresPage, "scores_page",
     "SELECT s.games_id, COALESCE(u.name, ''), s.score, COALESCE(p.player_id, '') FROM scores s "
     "LEFT JOIN games_players g ON g.games_id = s.games_id "
     "LEFT JOIN social_users u ON u.secret_hash = g.device_hash "
     "LEFT JOIN players p ON p.social_user_id = u.user_id "
     "WHERE s.leaderboard_id = $1 ORDER BY s.score DESC, s.reported_us, s.games_id "
     "LIMIT $2 OFFSET $3"},
    // A backend player's social user, name and games id ('' before the device's first games
    // sign-in): what the player's web card shows.
    {Stmt::kFindPlayerCard, "find_player_card",
     "SELECT u.user_id, u.name, COALESCE(g.games_id, '') FROM players p "
     "JOIN social_users u ON u.user_id = p.social_user_id "
     "LEFT JOIN games_players g ON g.device_hash = u.secret_hash WHERE p.player_id = $1"},
    // Players whose presence says online and was written at or after $1 (game clock seconds).
    {Stmt::kCountPlayersOnline, "count_players_online",
     "SELECT COUNT(*) FROM statistics s JOIN statistics t "
     "ON t.player_id = s.player_id AND t.name = 'UpdateTime' "
     "WHERE s.name = 'OnlineStatus' AND s.value = 1 AND t.value >= $1"},
    {Stmt::kInsertAnalytics, "insert_analytics",
     "INSERT INTO analytics_events (received_at, address, event) VALUES ($1, $2, $3)"},
    // The room directory. Least loaded first: load over capacity, then the id.
    {Stmt::kAnnounceRoomServer, "announce_room_server",
     "INSERT INTO room_servers (server_id, host, port, capacity, load, expires_at) "
     "VALUES ($1, $2, $3, $4, $5, $6) ON CONFLICT (server_id) DO UPDATE SET host = excluded.host, "
     "port = excluded.port, capacity = excluded.capacity, load = excluded.load, "
     "expires_at = excluded.expires_at"},
    {Stmt::kLiveRoomServers, "live_room_servers",
     "SELECT server_id, host, port FROM room_servers WHERE expires_at > $1 "
     "ORDER BY (load * 1.0) / capacity, server_id"},
    // A placement counts as load until the server's next announcement says what it holds.
    {Stmt::kCountPlacement, "count_placement",
     "UPDATE room_servers SET load = load + 1 WHERE server_id = $1"},
    // Every random placement first takes this one row's lock, so two of them (in any services
    // process) never both miss each other's waiting player.
    {Stmt::kTakeMatchmakingTurn, "take_matchmaking_turn",
     "UPDATE matchmaking SET turns = turns + 1 WHERE id = 1"},
    // The server random matches go to for now, while it is up.
    {Stmt::kRandomServer, "random_server",
     "SELECT s.server_id, s.host, s.port FROM matchmaking m "
     "JOIN room_servers s ON s.server_id = m.random_server "
     "WHERE m.id = 1 AND m.random_until > $1 AND s.expires_at > $1"},
    {Stmt::kSetRandomServer, "set_random_server",
     "UPDATE matchmaking SET random_server = $1, random_until = $2 WHERE id = 1"},
    {Stmt::kFindRandomWait, "find_random_wait",
     "SELECT w.wait_id, s.server_id, s.host, s.port FROM random_waits w "
     "JOIN room_servers s ON s.server_id = w.server_id "
     "WHERE w.since > $1 AND s.expires_at > $2 ORDER BY w.wait_id LIMIT 1"},
    {Stmt::kTakeRandomWait, "take_random_wait", "DELETE FROM random_waits WHERE wait_id = $1"},
    {Stmt::kInsertRandomWait, "insert_random_wait",
     "INSERT INTO random_waits (server_id, since) VALUES ($1, $2)"},
    {Stmt::kPurgeRandomWaits, "purge_random_waits", "DELETE FROM random_waits WHERE since <= $1"},
    {Stmt::kReservePrivateRoom, "reserve_private_room",
     "INSERT INTO private_rooms (code, server_id, expires_at) VALUES ($1, $2, $3) "
     "ON CONFLICT (code) DO NOTHING RETURNING code"},
    {Stmt::kFindPrivateRoom, "find_private_room",
     "SELECT s.server_id, s.host, s.port FROM private_rooms p "
     "JOIN room_servers s ON s.server_id = p.server_id "
     "WHERE p.code = $1 AND p.expires_at > $2 AND s.expires_at > $2"},
    {Stmt::kPurgePrivateRooms, "purge_private_rooms",
     "DELETE FROM private_rooms WHERE expires_at <= $1"},
}};

// Also catches a missing row: the array is sized by kCount, so a forgotten entry leaves a zeroed
// one at the end, whose id 0 differs from its index.
constexpr bool InEnumOrder() {
  for (std::size_t i = 0; i < kStatements.size(); ++i)
    if (static_cast<std::size_t>(kStatements[i].id) != i) return false;
  return true;
}
// Without this a misplaced row would compile and run another statement's SQL.
static_assert(InEnumOrder(), "list the statements in the order of the Stmt enum");

}  // namespace

const std::vector<Migration>& Schema::Migrations() {
  // Never edit a migration that has shipped: stores out there already ran it. Add the next.
  static const std::vector<Migration> migrations{
      {1,
       "CREATE TABLE secrets (hash TEXT PRIMARY KEY, kind TEXT NOT NULL, owner TEXT NOT NULL, "
       "app_id TEXT NOT NULL, expires_at BIGINT NOT NULL, revoked INTEGER NOT NULL);"
       "CREATE INDEX secrets_expiry ON secrets (expires_at);"
       "CREATE TABLE social_users (user_id TEXT PRIMARY KEY, secret_hash TEXT NOT NULL UNIQUE, "
       "name TEXT NOT NULL, created_at BIGINT NOT NULL);"
       "CREATE TABLE players (player_id TEXT PRIMARY KEY, social_user_id TEXT NOT NULL UNIQUE, "
       "display_name TEXT NOT NULL, created_at BIGINT NOT NULL);"
       "CREATE TABLE statistics (player_id TEXT NOT NULL, name TEXT NOT NULL, "
       "value BIGINT NOT NULL, PRIMARY KEY (player_id, name));"
       "CREATE TABLE friends (player_id TEXT NOT NULL, friend_id TEXT NOT NULL, "
       "added_us BIGINT NOT NULL, PRIMARY KEY (player_id, friend_id));"
       "CREATE TABLE push_devices (token_hash TEXT PRIMARY KEY, player_id TEXT NOT NULL, "
       "created_at BIGINT NOT NULL);"
       "CREATE INDEX push_devices_player ON push_devices (player_id);"
       "CREATE TABLE pushes (push_id {serial}, token_hash TEXT NOT NULL, payload TEXT NOT NULL, "
       "created_at BIGINT NOT NULL, delivered INTEGER NOT NULL);"
       "CREATE INDEX pushes_pending ON pushes (token_hash, delivered, push_id);"
       "CREATE TABLE games_players (games_id TEXT PRIMARY KEY, device_hash TEXT NOT NULL UNIQUE, "
       "created_at BIGINT NOT NULL);"
       "CREATE TABLE scores (leaderboard_id TEXT NOT NULL, games_id TEXT NOT NULL, "
       "score BIGINT NOT NULL, reported_us BIGINT NOT NULL, "
       "PRIMARY KEY (leaderboard_id, games_id));"
       "CREATE INDEX scores_rank ON scores (leaderboard_id, score DESC, reported_us, games_id);"
       "CREATE TABLE analytics_events (event_id {serial}, received_at BIGINT NOT NULL, "
       "address TEXT NOT NULL, event TEXT NOT NULL)"},
      // Push event ids per device. Devices continue above every id handed out so far, so a
      // Last-Event-ID a device already holds acknowledges none of its new pushes.
      {2,
       "ALTER TABLE push_devices ADD COLUMN last_seq BIGINT NOT NULL DEFAULT 0;"
       "ALTER TABLE pushes ADD COLUMN seq BIGINT NOT NULL DEFAULT 0;"
       "UPDATE pushes SET seq = push_id;"
       "UPDATE push_devices SET last_seq = (SELECT COALESCE(MAX(push_id), 0) FROM pushes);"
       "CREATE INDEX pushes_by_seq ON pushes (token_hash, seq)"},
      {3,
       "CREATE TABLE room_servers (server_id TEXT PRIMARY KEY, host TEXT NOT NULL, "
       "port INTEGER NOT NULL, capacity INTEGER NOT NULL, load INTEGER NOT NULL, "
       "expires_at BIGINT NOT NULL);"
       "CREATE TABLE matchmaking (id INTEGER PRIMARY KEY, turns BIGINT NOT NULL, "
       "random_server TEXT NOT NULL, random_until BIGINT NOT NULL);"
       "INSERT INTO matchmaking (id, turns, random_server, random_until) VALUES (1, 0, '', 0);"
       "CREATE TABLE random_waits (wait_id {serial}, server_id TEXT NOT NULL, "
       "since BIGINT NOT NULL);"
       "CREATE TABLE private_rooms (code TEXT PRIMARY KEY, server_id TEXT NOT NULL, "
       "expires_at BIGINT NOT NULL)"},
      // Device tokens expire when unused; the ones out there count as seen now.
      {4,
       "ALTER TABLE push_devices ADD COLUMN seen_at BIGINT NOT NULL DEFAULT 0;"
       "UPDATE push_devices SET seen_at = created_at"},
      {5, "ALTER TABLE push_devices ADD COLUMN signed_out INTEGER NOT NULL DEFAULT 0"},
  };
  return migrations;
}

// The view points at a string literal, so it never expires and callers may keep it.
std::string_view Schema::Sql(Stmt statement) {
  // kCount would index one past the last row; builds with NDEBUG drop this check.
  assert(statement != Stmt::kCount && "Stmt::kCount counts the statements; it is not one");
  return kStatements[static_cast<std::size_t>(statement)].sql;
}

std::string_view Schema::Name(Stmt statement) {
  assert(statement != Stmt::kCount && "Stmt::kCount counts the statements; it is not one");
  return kStatements[static_cast<std::size_t>(statement)].name;
}

}  // namespace ra::services
