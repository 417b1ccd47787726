/*
 * Serves the leaderboard, the player cards with their pictures, the operator page and the static
 * files those pages load. The constructor reads the files into memory and builds the content
 * security policy once; later requests use both without touching the disk. Page handlers copy rows
 * out of a store read, assemble HTML as text and finish in Page(), which adds the common frame and
 * headers. Names from the store pass through Escape() on their way into markup. Pictures and
 * static files bypass Page() and set headers of their own.
 */
#include "WebRoutes.h"

#include <cctype>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "Avatar.h"
#include "GamesRoutes.h"
#include "Router.h"
#include "platform/install/InstallLayout.h"

namespace ra::services {

namespace {

constexpr std::string_view kLeaderboardPath = "/leaderboard";
constexpr std::string_view kPlayersPrefix = "/players/";
constexpr std::string_view kPictureSuffix = "/picture";
constexpr std::string_view kOperatorPath = "/operator";
constexpr std::string_view kWebPrefix = "/web/";
constexpr int kTopCount = 100;

// Backend ids are short upper-case hex; anything else is no player, and never reaches a page.
bool IsPlayerId(std::string_view id) {
  // Letters beyond hex and lower case pass too. What counts is that no accepted character has a
  // meaning in HTML or in a path, because Player() writes the id into markup unescaped.
  if (id.empty() || id.size() > 32) return false;
  for (char c : id)
    if (!std::isalnum(static_cast<unsigned char>(c))) return false;
  return true;
}

// "http://host:port" of a URL that is nothing more than that (no path, no quotes, no spaces),
// or "" when `url` is not one.
std::string Origin(std::string url) {
  while (url.ends_with('/')) url.pop_back();
  const auto scheme = url.find("://");
  if (scheme == std::string::npos ||
      (url.substr(0, scheme) != "http" && url.substr(0, scheme) != "https"))
    return "";
  if (scheme + 3 >= url.size()) return "";
  for (std::size_t i = scheme + 3; i < url.size(); ++i) {
    // These characters cover host names, ports and bracketed IPv6 addresses. A space or semicolon
    // would otherwise start a new source or directive in the policy. The cast is needed because
    // isalnum() is undefined for negative values.
    const unsigned char c = static_cast<unsigned char>(url[i]);
    if (!std::isalnum(c) && c != '.' && c != '-' && c != ':' && c != '[' && c != ']') return "";
  }
  return url;
}

std::string ReadWhole(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  // An unreadable file and an empty one both give "", and the constructor treats them alike.
  if (!in) return "";
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

WebRoutes::WebRoutes(Context& context) : context_(context) {
  const std::filesystem::path folder = install::DataDir() / "web";
  const std::pair<const char*, const char*> files[] = {{"style.css", "text/css; charset=utf-8"},
                                                       {"operator.js", "text/javascript"}};
  for (const auto& [name, type] : files) {
    std::string body = ReadWhole(folder / name);
    // A missing file does not stop the start: it stays out of files_, so File() answers 404 for it
    // while the pages still work unstyled or without their script.
    if (body.empty()) {
      std::fprintf(stderr,
                   "robot-arena-services: %s is missing, so the web pages go without it "
                   "(install the servers' web folder there)\n",
                   (folder / name).string().c_str());
      continue;
    }
    files_.emplace(name, std::make_pair(std::string(type), std::move(body)));
  }
  const std::string& rooms = context_.options.roomsStatusUrl;
  // An empty setting is allowed and adds no origin. One that Origin() rejects ends the start, so
  // the policy below never receives an unusable address.
  if (!rooms.empty() && Origin(rooms).empty())
    throw std::runtime_error(
        "--rooms-status takes the room server's status address, for example "
        "http://127.0.0.1:5055, not '" +
        rooms + "'");
  // Everything is forbidden first, then opened one by one. Inline scripts and styles stay blocked,
  // so pages must load theirs from /web/. The room server is another origin, so the operator page
  // may connect to it only when it is listed after 'self'; "data:" admits the empty icon in
  // Page().
  policy_ =
      "default-src 'none'; style-src 'self'; img-src 'self' data:; script-src 'self'; "
      "connect-src 'self'" +
      (rooms.empty() ? std::string() : " " + Origin(rooms)) +
      "; base-uri 'none'; form-action 'none'; frame-ancestors 'none'";
}

void WebRoutes::Register(Router& router) {
  router.Add("GET", kLeaderboardPath, this, &WebRoutes::Leaderboard);
  // Registered as a prefix because the rest of the path carries the id, with or without
  // "/picture".
  router.AddPrefix("GET", std::string(kPlayersPrefix), [this](Request& r) { return Player(r); });
  router.Add("GET", kOperatorPath, this, &WebRoutes::Operator);
  router.AddPrefix("GET", std::string(kWebPrefix), [this](Request& r) { return File(r); });
}

std::string WebRoutes::Escape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  // Each input character is looked at once, so the ampersands this adds are not escaped again:
  // "<b>" becomes "&lt;b&gt;". Both kinds of quote are replaced, which makes the result fit for
  // attribute values as well as text.
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

Response WebRoutes::Leaderboard(Request&) {
  Rows rows;
  context_.store.Read([&](StoreSession& s) {
    rows =
        s.Exec(Stmt::kScoresPage, {context_.options.leaderboardId, std::to_string(kTopCount), "0"});
  });
  std::string body = "<h1>Levels reached</h1>\n";
  if (rows.empty()) {
    body += "<p class=\"empty\">Nobody has cleared a level yet.</p>\n";
    return Page(200, "Levels reached", body);
  }
  body +=
      "<table id=\"leaderboard\">\n<thead><tr><th>Rank</th><th>Player</th><th>Level</th></tr>"
      "</thead>\n<tbody>\n";
  // Rank is the position in the returned rows, so two players on the same level still get
  // different numbers, such as 1 and 2.
  int rank = 0;
  for (const Row& row : rows) {
    const std::string name =
        "<span class=\"name\">" + Escape(row[1].empty() ? "Player " + row[0] : row[1]) + "</span>";
    std::string player = name;
    // Without a player id in the last column there is no card to link to, and the row shows the
    // bare name.
    if (!row[3].empty()) {
      const std::string card = std::string(kPlayersPrefix) + Escape(row[3]);
      player = "<a href=\"" + card + "\"><img src=\"" + card + std::string(kPictureSuffix) +
               "?type=small\" alt=\"\" width=\"32\" height=\"32\">" + name + "</a>";
    }
    body += "<tr><td class=\"rank\">" + std::to_string(++rank) + "</td><td class=\"player\">" +
            player + "</td><td class=\"level\">" + Escape(row[2]) + "</td></tr>\n";
  }
  body += "</tbody>\n</table>\n";
  return Page(200, "Levels reached", body);
}

Response WebRoutes::Player(Request& request) {
  std::string id = request.path.substr(kPlayersPrefix.size());
  // "/players/AB12/picture" gives the id "AB12" with picture set; "/players/AB12" gives the same
  // id and the HTML card.
  const bool picture = id.ends_with(kPictureSuffix);
  if (picture) id.resize(id.size() - kPictureSuffix.size());
  std::string userId, name;
  // A first value of 0 means no score. Otherwise the pair is the rank and the level: {3, 12} shows
  // "Level 12 reached" and "Rank 3".
  std::pair<long long, long long> rank{0, 0};
  if (IsPlayerId(id)) {
    context_.store.Read([&](StoreSession& s) {
      const Rows rows = s.Exec(Stmt::kFindPlayerCard, {id});
      // Leaving userId empty is the signal for "not found". Malformed ids skip the store and end
      // in the same answer below.
      if (rows.empty()) return;
      userId = rows[0][0];
      name = rows[0][1].empty() ? "Player " + id : rows[0][1];
      if (!rows[0][2].empty())
        rank = GamesRoutes::RankOf(s, context_.options.leaderboardId, rows[0][2]);
    });
  }
  if (userId.empty()) {
    // An image request gets a plain error, since an HTML page would be of no use inside an img
    // tag.
    if (picture) throw HttpError(404, "no such player");
    return Page(404, "No such player",
                "<h1>No such player</h1>\n<p>Nobody plays with the id in this link. "
                "<a href=\"/leaderboard\">See who reached the highest levels.</a></p>\n");
  }
  if (picture) {
    Response response;
    response.contentType = "image/png";
    response.body = Avatar::Png(userId, Avatar::SizeFor(request));
    // Browsers and shared caches may reuse a picture for an hour, while the pages from Page() are
    // checked again on each use.
    response.headers.emplace_back("Cache-Control", "public, max-age=3600");
    return response;
  }
  const std::string card = std::string(kPlayersPrefix) + id;
  const std::string reached = rank.first == 0 ? "No level cleared yet"
                                              : "Level " + std::to_string(rank.second) + " reached";
  std::string body = "<article id=\"card\" class=\"card\">\n<img class=\"picture\" src=\"" + card +
                     std::string(kPictureSuffix) +
                     "?type=large\" alt=\"\" width=\"200\" height=\"200\">\n<h1 class=\"name\">" +
                     Escape(name) + "</h1>\n<p class=\"level\">" + reached + "</p>\n";
  if (rank.first > 0)
    body += "<p class=\"rank\">Rank <b>" + std::to_string(rank.first) + "</b></p>\n";
  body += "</article>\n<p><a href=\"/leaderboard\">All levels reached</a></p>\n";
  // The name goes in raw as the title, which Page() escapes, but escaped in the meta tag, which
  // Page() inserts as it is. Escaping the title here too would show "&amp;" to the reader.
  return Page(200, name, body,
              "<meta property=\"og:title\" content=\"" + Escape(name) + ": " + reached +
                  " in Robot Arena\">\n");
}

Response WebRoutes::Operator(Request&) {
  // The server sends dashes, not figures; filling them in is left to the script. The data-rooms
  // attribute holds the room server's origin, or "" when none is set.
  const std::string body =
      "<h1>Operator</h1>\n<dl id=\"figures\" data-rooms=\"" +
      Escape(Origin(context_.options.roomsStatusUrl)) +
      "\">\n"
      "<dt>Rooms</dt><dd id=\"rooms\">-</dd>\n"
      "<dt>Players in rooms</dt><dd id=\"room-players\">-</dd>\n"
      "<dt>Players online</dt><dd id=\"online\">-</dd>\n"
      "<dt>Push streams</dt><dd id=\"streams\">-</dd>\n"
      "<dt>Requests per second</dt><dd id=\"rate\">-</dd>\n"
      "</dl>\n<table id=\"routes\">\n<thead><tr><th>Route</th><th>Requests per second</th>"
      "<th>Requests</th></tr></thead>\n<tbody></tbody>\n</table>\n"
      "<p id=\"status\">Reading the figures...</p>\n"
      "<script src=\"/web/operator.js\"></script>\n";
  return Page(200, "Operator", body);
}

Response WebRoutes::File(Request& request) {
  // The rest of the path is only a key into the files loaded at start, so a name like "../x" finds
  // nothing and cannot reach the file system.
  const auto it = files_.find(request.path.substr(kWebPrefix.size()));
  if (it == files_.end()) throw HttpError(404, "no such file");
  Response response;
  response.contentType = it->second.first;
  response.body = it->second.second;
  response.headers.emplace_back("X-Content-Type-Options", "nosniff");
  // After a restart with changed files, a browser may go on using its old copy for up to five
  // minutes.
  response.headers.emplace_back("Cache-Control", "public, max-age=300");
  return response;
}

// Only the title is escaped here. The body and head are inserted as finished markup, so callers
// must escape any outside text in them first.
Response WebRoutes::Page(int status, const std::string& title, const std::string& body,
                         const std::string& head) const {
  Response response;
  response.status = status;
  response.contentType = "text/html; charset=utf-8";
  response.headers.emplace_back("Content-Security-Policy", policy_);
  response.headers.emplace_back("X-Content-Type-Options", "nosniff");
  // "no-cache" lets a browser store the page but makes it ask again before reuse, so ranks and
  // names do not go stale.
  response.headers.emplace_back("Cache-Control", "no-cache");
  // The empty "data:," icon spares the server a request for /favicon.ico.
  response.body =
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>" +
      Escape(title) +
      " - Robot Arena</title>\n<link rel=\"stylesheet\" href=\"/web/style.css\">\n"
      "<link rel=\"icon\" href=\"data:,\">\n" +
      head +
      "</head>\n<body>\n<header><a href=\"/leaderboard\">Robot Arena</a></header>\n<main>\n" +
      body + "</main>\n</body>\n</html>\n";
  return response;
}

}  // namespace ra::services
