#pragma once
// The services' web pages, plain HTML drawn here with a style sheet and one small script
// served from the web folder (<prefix>/share/robot-arena/web):
//   GET /leaderboard             the top 100 levels reached (the game's leaderboard)
//   GET /players/<id>            a player's card by backend id (the id the game shares):
//                                name, picture, level reached, rank
//   GET /players/<id>/picture    the card's picture (?type= as the social network's)
//   GET /operator                rooms, players online, push streams and request rates, which
//                                its script reads from /metrics (and the room server's)
//   GET /web/<file>              the style sheet and the script
// Every player-supplied text is escaped, and the pages forbid inline script and any other
// origin (Content-Security-Policy) besides.

#include <map>
#include <string>

#include "Context.h"
#include "Http.h"

namespace ra::services {

class Router;

class WebRoutes {
 public:
  // Reads the web folder's files now; a missing folder is logged and its files answer 404.
  explicit WebRoutes(Context& context);
  void Register(Router& router);

  // `text` with & < > " ' as character references, safe in element text and quoted attributes.
  static std::string Escape(std::string_view text);

 private:
  Response Leaderboard(Request& request);
  Response Player(Request& request);
  Response Operator(Request& request);
  Response File(Request& request);
  // A whole page around `body`, with `head` (meta elements) in its head.
  Response Page(int status, const std::string& title, const std::string& body,
                const std::string& head = "") const;

  Context& context_;
  std::map<std::string, std::pair<std::string, std::string>, std::less<>> files_;  // type, body
  std::string policy_;  // Content-Security-Policy of every page
};

}  // namespace ra::services
