#pragma once
// The wire contract between robot-arena-services and the game's clients: every path, header,
// request and response field name, in one place. Both sides include this header and nothing
// else of each other.
//
// Sections: conventions · social network · backend · room directory · cloud functions · push ·
// game services · time · ads · analytics · operations.
//
// Conventions
// - HTTP/1.1, keep-alive. Request and response bodies are JSON objects (Content-Type
//   application/json) unless a path says otherwise (/time is text, pictures and creatives PNG,
//   the push stream text/event-stream).
// - A call that acts for someone carries `Authorization: Bearer <secret>`: the social access
//   token on /social paths, the session ticket on /backend paths, the device token on the push
//   stream, the game-services token on /games paths. Who the caller is comes from that secret
//   only; a body field never names the caller.
// - Failures answer a 4xx/5xx status with {"error": "<what went wrong and how to fix it>"}:
//   400 bad request, 401 missing/unknown/expired/revoked secret, 403 a valid secret asking for
//   something that is not the caller's, 404 unknown path or id, 409 conflict, 413 body over
//   kMaxRequestBytes, 429 rate limited (Retry-After in seconds).
// - Ids are opaque text: backend player ids and social user ids are 16 upper-case hex digits.
//   Secrets (tokens, tickets) are 64 hex digits (256 random bits); the server keeps only their
//   SHA-256.
// - Times are Unix seconds (`expiresAt`) unless named otherwise.

#include <cstddef>
#include <string_view>

namespace ra::api {

inline constexpr std::size_t kMaxRequestBytes = 64 * 1024;
inline constexpr std::string_view kAuthorizationHeader = "Authorization";
inline constexpr std::string_view kBearerPrefix = "Bearer ";
inline constexpr std::string_view kError = "error";

// ---- Social network stand-in ------------------------------------------------------------------
// A device account, created on first sign-in from the device secret the game keeps in its data
// folder (file kDeviceSecretFile, mode 0600, 64 hex digits).
inline constexpr std::string_view kDeviceSecretFile = "device-secret";

// POST {deviceSecret, appId} -> {accessToken, userId, expiresAt}. appId is the application the
// token is issued for; the backend accepts only tokens of its own application.
inline constexpr std::string_view kSocialSignInPath = "/social/signin";
// POST (access token), empty body -> {}: revokes the token.
inline constexpr std::string_view kSocialSignOutPath = "/social/signout";
// POST (access token) {name} -> {id, name, first_name}: sets the name other players see.
inline constexpr std::string_view kSocialNamePath = "/social/name";
// GET (access token) kSocialGraphPrefix + query, where query is a graph query of the game:
//   "me" or "/me"                 -> {id, name, first_name}
//   "me/picture?type=med"         -> image/png, the caller's avatar
//   "<userId>/picture?type=med"   -> image/png, that user's avatar (404 unknown user)
inline constexpr std::string_view kSocialGraphPrefix = "/social/graph/";
inline constexpr std::string_view kDeviceSecret = "deviceSecret";
inline constexpr std::string_view kAppId = "appId";
inline constexpr std::string_view kAccessToken = "accessToken";
inline constexpr std::string_view kUserId = "userId";
inline constexpr std::string_view kExpiresAt = "expiresAt";
inline constexpr std::string_view kId = "id";
inline constexpr std::string_view kName = "name";
inline constexpr std::string_view kFirstName = "first_name";
// Picture sizes of "?type=": small 50, med 100, large 200 pixels square.
inline constexpr std::string_view kPictureType = "type";

// ---- Game backend ---------------------------------------------------------------------------
// POST {accessToken, createAccount} -> {playerId, sessionTicket, expiresAt, newlyCreated}.
// createAccount false with no account yet -> 404.
inline constexpr std::string_view kLoginPath = "/backend/login";
// POST (ticket), empty body -> {}: revokes the session ticket.
inline constexpr std::string_view kLogoutPath = "/backend/logout";
// POST (ticket) {displayName} -> {displayName}. 1..25 characters.
inline constexpr std::string_view kDisplayNamePath = "/backend/displayname";
// GET (ticket) -> {statistics: [{name, value}]}, the caller's, ordered by name.
// POST (ticket) {statistics: [{name, value}]} -> {}: written in one transaction, in order.
// Names are 1..64 characters of [A-Za-z0-9_]; values 32-bit signed integers.
inline constexpr std::string_view kStatisticsPath = "/backend/statistics";
// GET (ticket) -> {friends: [{playerId, socialName, socialUserId}]}, in the order added.
inline constexpr std::string_view kFriendsPath = "/backend/friends";
// POST (ticket) {friendPlayerId} -> {}. 404 unknown id, 409 already a friend or oneself.
inline constexpr std::string_view kAddFriendPath = "/backend/friends/add";
// POST (ticket) {friendPlayerId} -> {}. 404 when not a friend.
inline constexpr std::string_view kRemoveFriendPath = "/backend/friends/remove";
// GET (ticket) ?playerId=ID -> {playerId, displayName, linkedAccounts: [{platform,
// platformUserId}]}. 404 unknown id. Public profile: never any secret.
inline constexpr std::string_view kProfilePath = "/backend/profile";
// POST (ticket) {deviceToken, sendConfirmation, confirmationMessage} -> {}. The push token is
// bound to the caller; with sendConfirmation the message comes back as a push titled with it.
inline constexpr std::string_view kPushRegisterPath = "/backend/push/register";
// POST (ticket) {functionName, parameters: {text: text}} -> {functionName, result}. `result` is
// the function's text result ("" when it has none). See cloud functions below.
inline constexpr std::string_view kCloudFunctionPath = "/backend/cloudscript";
// POST (ticket), empty body -> {ticket, expiresAt}: a connect ticket for robot-arena-rooms
// (ra::protocol::SignConnectTicket with the room servers' key); 503 when the services run
// without that key.
inline constexpr std::string_view kRoomTicketPath = "/backend/rooms/ticket";

inline constexpr std::string_view kCreateAccount = "createAccount";
inline constexpr std::string_view kPlayerId = "playerId";
inline constexpr std::string_view kSessionTicket = "sessionTicket";
inline constexpr std::string_view kNewlyCreated = "newlyCreated";
inline constexpr std::string_view kDisplayName = "displayName";
inline constexpr std::string_view kStatistics = "statistics";
inline constexpr std::string_view kValue = "value";
inline constexpr std::string_view kFriends = "friends";
inline constexpr std::string_view kFriendPlayerId = "friendPlayerId";
inline constexpr std::string_view kSocialName = "socialName";
inline constexpr std::string_view kSocialUserId = "socialUserId";
inline constexpr std::string_view kLinkedAccounts = "linkedAccounts";
inline constexpr std::string_view kPlatform = "platform";
inline constexpr std::string_view kPlatformUserId = "platformUserId";
inline constexpr std::string_view kSocialPlatform = "social";
inline constexpr std::string_view kDeviceToken = "deviceToken";
inline constexpr std::string_view kSendConfirmation = "sendConfirmation";
inline constexpr std::string_view kConfirmationMessage = "confirmationMessage";
inline constexpr std::string_view kFunctionName = "functionName";
inline constexpr std::string_view kParameters = "parameters";
inline constexpr std::string_view kResult = "result";
inline constexpr std::string_view kTicket = "ticket";

// Presence statistics the game writes for the signed-in player.
inline constexpr std::string_view kOnlineStatus = "OnlineStatus";
inline constexpr std::string_view kUpdateTime = "UpdateTime";

// ---- Room directory -----------------------------------------------------------------------------
// Room servers announce themselves every kRoomAnnounceSeconds with the operator key (Bearer,
// the services' --operator-key-file; not a player's secret); one that stops announcing is out
// of the directory kRoomExpirySeconds after its last announcement. Every services process
// reads the same directory from the store.
// POST (operator key) {serverId, host, port, capacity, load} -> {}. serverId 1..64 of
// [A-Za-z0-9_-]; host the address players reach it at; capacity and load in players.
inline constexpr std::string_view kRoomAnnouncePath = "/rooms/announce";
inline constexpr int kRoomAnnounceSeconds = 1;
inline constexpr int kRoomExpirySeconds = 5;
// Where a player goes before connecting. Each answers {serverId, host, port, ticket,
// expiresAt}, the ticket good on that server only (SignConnectTicket with its id); 503 when no
// room server is in the directory or tickets are off; 501 when the services run no directory
// (no operator key): the game then keeps to the room server its build names.
// POST (ticket), empty body: a random match, sent where a player waits for one (whichever
// services process that player asked), else to the server random matches go to for now (the
// least loaded one when it was chosen, for 10 s). `waiting` is true when a player waits there:
// that player's room may still be on its way, so a random join there that finds none should be
// tried again for up to kRoomWaitingRetrySeconds before creating a room.
// Without that, two askers sent to one waiting player can both create rooms and wait apart.
inline constexpr std::string_view kRoomRandomPath = "/backend/rooms/random";
// POST (ticket), empty body: a private room, on the least loaded server; the answer also holds
// {code}, a room code (100..99999) that no other room of any server holds.
inline constexpr std::string_view kRoomPrivatePath = "/backend/rooms/private";
// POST (ticket) {code}: the server of the private room with that code; 404 when none has it.
inline constexpr std::string_view kRoomJoinPath = "/backend/rooms/join";
// POST (ticket), empty body: a room server to wait on until a room is asked for, for a game
// whose own (the one its build names) does not answer: the least loaded one. Records nothing.
inline constexpr std::string_view kRoomLobbyPath = "/backend/rooms/lobby";
inline constexpr std::string_view kServerId = "serverId";
inline constexpr std::string_view kHost = "host";
inline constexpr std::string_view kPort = "port";
inline constexpr std::string_view kCapacity = "capacity";
inline constexpr std::string_view kLoad = "load";
inline constexpr std::string_view kCode = "code";
inline constexpr std::string_view kWaiting = "waiting";
inline constexpr double kRoomWaitingRetrySeconds = 0.5;

// ---- Cloud functions (kCloudFunctionPath) -------------------------------------------------------
// Parameters are text. "MPID", where given non-empty, must be the caller's own id (403 else).
// "Friends" below means OPID is on the caller's list (the caller added OPID).
//   SendFriendRequest   {OPID, MPID}          push "New Friend Request" {OPID: caller, body} to
//                                             OPID; 404 unknown, 409 oneself or both already
//                                             hold each other as friends
//   AcceptFriendRequest {OPID, MPID}          push "Friend Request Accepted" {OPID: caller,
//                                             body} to OPID; 409 when OPID sent no request
//                                             (did not add the caller)
//   InviteToParty       {OPID, MPID, ROOMID}  push "New Challenge" {roomID, OPID: caller, body}
//                                             to OPID; 403 unless friends
//   CheckOnlineStatus   {OPID, MPID ""}       result "<OnlineStatus>/<UpdateTime>", "0/0" when
//                                             never written; 403 unless friends
//   SetPlayerOffline    {OPID, MPID ""}       OPID's OnlineStatus becomes 0; 403 unless friends
//   RemoveFriend        {OPID, MPID}          both directions of the friendship go; 404 if none
inline constexpr std::string_view kSendFriendRequest = "SendFriendRequest";
inline constexpr std::string_view kAcceptFriendRequest = "AcceptFriendRequest";
inline constexpr std::string_view kInviteToParty = "InviteToParty";
inline constexpr std::string_view kCheckOnlineStatus = "CheckOnlineStatus";
inline constexpr std::string_view kSetPlayerOffline = "SetPlayerOffline";
inline constexpr std::string_view kRemoveFriend = "RemoveFriend";
inline constexpr std::string_view kOPID = "OPID";
inline constexpr std::string_view kMPID = "MPID";
inline constexpr std::string_view kROOMID = "ROOMID";

// ---- Push ---------------------------------------------------------------------------------------
// POST, empty body -> {deviceToken}: a new device token (what a phone's push client receives).
inline constexpr std::string_view kPushTokenPath = "/push/token";
// GET (device token) -> text/event-stream. Each push is one event:
//   id: <push id>\nevent: push\ndata: {"notification":{"title","body"},"data":{text: text}}\n\n
// Pushes kept while the device was away (28 days at most) come first, oldest first. A comment
// line ": keep-alive" every kPushKeepAliveSeconds keeps proxies from closing an idle stream and
// tells the game the stream still lives.
inline constexpr std::string_view kPushStreamPath = "/push/stream";
inline constexpr int kPushKeepAliveSeconds = 15;
inline constexpr std::string_view kPushEvent = "push";
inline constexpr std::string_view kNotification = "notification";
inline constexpr std::string_view kTitle = "title";
inline constexpr std::string_view kBody = "body";
inline constexpr std::string_view kData = "data";
inline constexpr int kPushKeepDays = 28;

// Push titles and data keys the game understands.
inline constexpr std::string_view kNewFriendRequestTitle = "New Friend Request";
inline constexpr std::string_view kFriendRequestAcceptedTitle = "Friend Request Accepted";
inline constexpr std::string_view kNewChallengeTitle = "New Challenge";
inline constexpr std::string_view kRoomIdKey = "roomID";

// ---- Game services (leaderboards) ---------------------------------------------------------------
// POST {deviceSecret} -> {playerId, accessToken, expiresAt}: the device's game-services account,
// created on first use (its own ids, not the backend's).
inline constexpr std::string_view kGamesSignInPath = "/games/signin";
// POST (games token) {leaderboardId, score} -> {rank, score}: keeps the best (highest) score.
inline constexpr std::string_view kGamesScorePath = "/games/scores";
// GET (games token) ?leaderboardId=ID&count=N -> {entries: [{rank, playerId, name, score}]},
// best first; ties by earlier report, then player id. count 1..100, default 10.
inline constexpr std::string_view kGamesTopPath = "/games/top";
// GET (games token) ?leaderboardId=ID -> {rank, score}; 404 when the caller has no score.
inline constexpr std::string_view kGamesRankPath = "/games/rank";
// GET (games token) ?leaderboardId=ID&count=N -> {entries}: up to N above and N below the
// caller, the caller included.
inline constexpr std::string_view kGamesAroundPath = "/games/around";
inline constexpr std::string_view kLeaderboardId = "leaderboardId";
inline constexpr std::string_view kScore = "score";
inline constexpr std::string_view kRank = "rank";
inline constexpr std::string_view kCount = "count";
inline constexpr std::string_view kEntries = "entries";

// ---- Time ---------------------------------------------------------------------------------------
// GET -> text/plain "yyyy-MM-dd/HH:mm:ss", UTC, for example 2020-04-30/13:05:10.
inline constexpr std::string_view kTimePath = "/time";

// ---- Ads ----------------------------------------------------------------------------------------
// GET ?adUnitId=ID -> {creativeId, imageUrl, targetUrl}; 204 no fill. Units whose id starts
// with kTestAdUnitPrefix always fill with the test creative.
inline constexpr std::string_view kAdsInterstitialPath = "/ads/interstitial";
// GET kAdsCreativePrefix + creativeId -> image/png.
inline constexpr std::string_view kAdsCreativePrefix = "/ads/creative/";
inline constexpr std::string_view kAdUnitId = "adUnitId";
inline constexpr std::string_view kCreativeId = "creativeId";
inline constexpr std::string_view kImageUrl = "imageUrl";
inline constexpr std::string_view kTargetUrl = "targetUrl";
inline constexpr std::string_view kTestAdUnitPrefix = "test-";

// ---- Analytics ----------------------------------------------------------------------------------
// POST {events: [object, ...]} -> {accepted: N} once all N are stored. At most 500 per call.
// The events are the lines of the game's analytics queue, as they stand.
inline constexpr std::string_view kAnalyticsPath = "/analytics/events";
inline constexpr std::string_view kEvents = "events";
inline constexpr std::string_view kAccepted = "accepted";

// ---- Operations ---------------------------------------------------------------------------------
// GET -> Prometheus text format.
inline constexpr std::string_view kMetricsPath = "/metrics";
// GET -> text/plain, the process's instance id (--instance-id, else one drawn at start): how a
// launcher tells the server it started from another program answering on the same port.
inline constexpr std::string_view kInstancePath = "/instance";

}  // namespace ra::api
