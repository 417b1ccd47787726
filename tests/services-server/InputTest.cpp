// Input the services refuse, each with a message naming what is wrong, and device tokens that
// end: unused for the keeping time, or unbound when their player signs out.

#include <sqlite3.h>

#include <pqxx/pqxx>

#include "ServicesFixture.h"
#include "platform/services/api/ServicesApi.h"

namespace ra::test {
namespace {

using nlohmann::json;

// Sends malformed text and numbers to several endpoints and checks the status and the wording of
// the refusal, then follows a device token to its end by sign-out and by age. Requests go through
// the fixture's client; only the ageing step goes past the server and edits the store directly,
// with SQLite or libpqxx depending on the test's parameter.
class InputTest : public ServicesTest {};

TEST_P(InputTest, NamesAndIdsMustBePlainTextAndBadNumbersAreNamed) {
  Player anna = api().SignUp(), ben = api().SignUp();
  // The friendship has to be complete, or the invitations below would be refused for that reason
  // and not for their room text.
  ASSERT_EQ(api().AddFriend(anna, ben.playerId).status, 200);
  ASSERT_EQ(api().AddFriend(ben, anna.playerId).status, 200);
  struct Case {
    const char* what;
    std::string text;
  } bad[] = {
      {"a right-to-left override", "Anna\u202Egnp.exe"},
      {"a zero-width space", "An\u200Bna"},
      {"a byte-order mark", "\uFEFFAnna"},
      {"a C1 control", "Anna\u0085"},
      {"a newline", "Anna\nBolt"},
      {"bytes that are no UTF-8", "Anna\xff"},
      {"an overlong slash", "Anna\xc0\xaf"},
  };
  for (const Case& c : bad) {
    const Reply name =
        api().Post(std::string(api::kDisplayNamePath), {{api::kDisplayName, c.text}}, anna.ticket);
    EXPECT_EQ(name.status, 400) << c.what;
    // These two rows are not valid UTF-8, so only their status is checked; the other rows must
    // give the exact message.
    if (std::string(c.what) != "bytes that are no UTF-8" &&
        std::string(c.what) != "an overlong slash")
      EXPECT_EQ(name.json.value("error", ""),
                "\"displayName\" must be UTF-8 text without control, direction or invisible "
                "characters")
          << c.what;
    const Reply social =
        api().Post(std::string(api::kSocialNamePath), {{api::kName, c.text}}, anna.accessToken);
    EXPECT_EQ(social.status, 400) << c.what;
    // The bad text follows a harmless "47", so the whole parameter has to be checked and not just
    // its start.
    const Reply invite =
        api().Call(anna, "InviteToParty", {{"OPID", ben.playerId}, {"ROOMID", "47" + c.text}});
    EXPECT_EQ(invite.status, 400) << c.what << ": " << invite.body;
  }
  // Plain names of any script pass.
  EXPECT_EQ(api()
                .Post(std::string(api::kDisplayNamePath), {{api::kDisplayName, "Zoë Łukasz 李"}},
                      anna.ticket)
                .status,
            200);

  // 1e309 is beyond the largest double, about 1.8e308, so a JSON value could not carry it; the
  // body is sent as raw text.
  const Reply overflow =
      api().PostRaw(std::string(api::kStatisticsPath),
                    R"({"statistics":[{"name":"x","value":1e309}]})", anna.ticket);
  EXPECT_EQ(overflow.status, 400);
  EXPECT_NE(overflow.json.value("error", "").find("1e309"), std::string::npos) << overflow.body;
  EXPECT_NE(overflow.json.value("error", "").find("not valid JSON"), std::string::npos);
}

TEST_P(InputTest, SigningOutUnbindsTheDevicesAndUnusedTokensExpire) {
  Player anna = api().SignUp(), ben = api().SignUp();
  ASSERT_EQ(api().AddFriend(anna, ben.playerId).status, 200);
  ASSERT_EQ(api().AddFriend(ben, anna.playerId).status, 200);
  const std::string device = api().NewPushToken();
  ASSERT_EQ(
      api()
          .Post(std::string(api::kPushRegisterPath), {{api::kDeviceToken, device}}, ben.ticket)
          .status,
      200);
  // Expects 200 even after Ben has signed out: the sender's call succeeds whether or not a device
  // is bound.
  auto invite = [&](const std::string& room) {
    ASSERT_EQ(api().Call(anna, "InviteToParty", {{"OPID", ben.playerId}, {"ROOMID", room}}).status,
              200);
  };
  invite("before");
  ASSERT_EQ(api().Post(std::string(api::kLogoutPath), json::object(), ben.ticket).status, 200);
  invite("after");
  {
    EventReader stream(port(), device);
    // Asks for two pushes although one is expected: asking for one could return before a wrong
    // second push was seen.
    auto got = stream.Next(2, 1.0);
    ASSERT_EQ(got.size(), 1u) << "a push after the sign-out reached the device";
    EXPECT_EQ(got[0]["data"]["roomID"], "before");
  }

  // A token last seen longer ago than pushes are kept is refused: the game asks for another.
  if (GetParam() == StoreKind::kSqlite) {
    // The path follows the seven characters of "sqlite:".
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(dbUrl().substr(7).c_str(), &db), SQLITE_OK);
    // An EXPECT, so that a failed update still reaches the close below.
    EXPECT_EQ(sqlite3_exec(db, "UPDATE push_devices SET seen_at = 0", nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
  } else {
    pqxx::connection db(dbUrl());
    pqxx::work w(db);
    w.exec("UPDATE push_devices SET seen_at = 0");
    // Without the commit the transaction would be rolled back when `w` is destroyed, and the token
    // would stay fresh.
    w.commit();
  }
  EventReader expired(port(), device);
  EXPECT_TRUE(expired.Next(1, 1.0).empty());
  EXPECT_EQ(expired.status(), 401);
}

RA_SERVICES_STORES(InputTest);

}  // namespace
}  // namespace ra::test
