#pragma once
// The friends graph: each side keeps its own list (a directed edge player -> friend). The
// sender of a friend request adds the receiver when sending, the receiver adds the sender when
// accepting; removal takes both edges. These checks are shared by the add-friend route and the
// cloud functions.

#include <string>

#include "Store.h"

namespace ra::services {

class Friendship {
 public:
  // 404 when `other` is no player; 409 when it is `me`.
  static void RequireOtherPlayer(StoreSession& session, const std::string& me,
                                 const std::string& other);
  static bool Has(StoreSession& session, const std::string& from, const std::string& to);
  // 403 unless `me` and `friendId` hold each other on their lists: a request sent and
  // accepted. Putting someone on one's own list takes one call; it earns nothing over them.
  static void RequireFriends(StoreSession& session, const std::string& me,
                             const std::string& friendId);
  // The name other players see: the display name, or the social name when none is set.
  static std::string ShownName(StoreSession& session, const std::string& playerId);
};

}  // namespace ra::services
