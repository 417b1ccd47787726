/*
 * Answers questions about players and friend edges with queries in the caller's session, so a
 * check can share a transaction with the change it guards.
 */
#include "Friendship.h"

#include "Http.h"

namespace ra::services {

void Friendship::RequireOtherPlayer(StoreSession& session, const std::string& me,
                                    const std::string& other) {
  if (other == me) throw HttpError(409, "a player cannot befriend themselves");
  if (session.Exec(Stmt::kFindPlayer, {other}).empty())
    throw HttpError(404, "no player has the id " + other);
}

bool Friendship::Has(StoreSession& session, const std::string& from, const std::string& to) {
  return !session.Exec(Stmt::kIsFriend, {from, to}).empty();
}

void Friendship::RequireFriends(StoreSession& session, const std::string& me,
                                const std::string& friendId) {
  // Has looks at one direction only, so both are asked: a request not yet accepted passes one and
  // fails the other.
  if (!Has(session, me, friendId) || !Has(session, friendId, me))
    throw HttpError(
        403, "player " + friendId + " is not your friend: a friend request must be accepted first");
}

std::string Friendship::ShownName(StoreSession& session, const std::string& playerId) {
  const Rows player = session.Exec(Stmt::kFindPlayer, {playerId});
  if (player.empty()) return "";
  if (!player[0][1].empty()) return player[0][1];
  // The player row's third column is the key of the social user; without such a user the name is
  // empty.
  const Rows user = session.Exec(Stmt::kFindSocialUser, {player[0][2]});
  return user.empty() ? "" : user[0][1];
}

}  // namespace ra::services
