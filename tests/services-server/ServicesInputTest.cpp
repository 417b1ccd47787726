// Input the services refuse, each with a message naming what is wrong, and device tokens: they
// end when unused for the keeping time, and a sign-out holds their pushes.

#include <sqlite3.h>

#include <cstdio>
#include <pqxx/pqxx>

#include "ServicesFixture.h"
#include "platform/services/api/ServicesApi.h"

namespace ra::test {
namespace {

using nlohmann::json;

// `text` as a JSON string with its bytes as they are (a JSON library would refuse to write
// broken UTF-8), control characters escaped.
std::string JsonText(const std::string& text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
      out += escaped;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

class ServicesInputTest : public ServicesTest {};

TEST_P(ServicesInputTest, NamesAndIdsMustBePlainTextAndBadNumbersAreNamed) {
  Player anna = api().SignUp(), ben = api().SignUp();
  ASSERT_EQ(api().AddFriend(anna, ben.playerId).status, 200);
  ASSERT_EQ(api().AddFriend(ben, anna.playerId).status, 200);
  struct Case {
    const char* what;
    std::string text;
    bool utf8;
  } bad[] = {
      {"a right-to-left override", "Anna\u202Egnp.exe", true},
      {"a zero-width space", "An\u200Bna", true},
      {"a byte-order mark", "\uFEFFAnna", true},
      {"a C1 control", "Anna\u0085", true},
      {"a newline", "Anna\nBolt", true},
      {"bytes that are no UTF-8", "Anna\xff", false},
      {"an overlong slash", "Anna\xc0\xaf", false},
  };
  for (const Case& c : bad) {
    const Reply name = api().PostRaw(std::string(api::kDisplayNamePath),
                                     "{\"displayName\":" + JsonText(c.text) + "}", anna.ticket);
    EXPECT_EQ(name.status, 400) << c.what;
    // Broken UTF-8 already fails as JSON; the rest is named.
    if (c.utf8) {
      EXPECT_EQ(name.json.value("error", ""),
                "\"displayName\" must be UTF-8 text without control, direction or invisible "
                "characters")
          << c.what;
    }
    const Reply social = api().PostRaw(std::string(api::kSocialNamePath),
                                       "{\"name\":" + JsonText(c.text) + "}", anna.accessToken);
    EXPECT_EQ(social.status, 400) << c.what;
    const Reply invite =
        api().PostRaw(std::string(api::kCloudFunctionPath),
                      "{\"functionName\":\"InviteToParty\",\"parameters\":{\"OPID\":\"" +
                          ben.playerId + "\",\"ROOMID\":" + JsonText("47" + c.text) + "}}",
                      anna.ticket);
    EXPECT_EQ(invite.status, 400) << c.what << ": " << invite.body;
  }
  // Plain names of any script pass.
  EXPECT_EQ(api()
                .Post(std::string(api::kDisplayNamePath), {{api::kDisplayName, "Zoë Łukasz 李"}},
                      anna.ticket)
                .status,
            200);

  const Reply overflow =
      api().PostRaw(std::string(api::kStatisticsPath),
                    R"({"statistics":[{"name":"x","value":1e309}]})", anna.ticket);
  EXPECT_EQ(overflow.status, 400);
  EXPECT_NE(overflow.json.value("error", "").find("1e309"), std::string::npos) << overflow.body;
  EXPECT_NE(overflow.json.value("error", "").find("not valid JSON"), std::string::npos);
}

TEST_P(ServicesInputTest, DeviceTokensUnusedForTheKeepingTimeExpire) {
  Player ben = api().SignUp();
  const std::string device = api().NewPushToken();
  ASSERT_EQ(api().RegisterDevice(ben, device).status, 200);
  {
    EventReader stream(port(), device);
    stream.Next(1, 0.3);
    EXPECT_EQ(stream.status(), 200);
  }

  // A token last seen longer ago than pushes are kept is refused: the game asks for another.
  if (GetParam() == StoreKind::kSqlite) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(dbUrl().substr(7).c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, "UPDATE push_devices SET seen_at = 0", nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
  } else {
    pqxx::connection db(dbUrl());
    pqxx::work w(db);
    w.exec("UPDATE push_devices SET seen_at = 0");
    w.commit();
  }
  EventReader expired(port(), device);
  EXPECT_TRUE(expired.Next(1, 1.0).empty());
  EXPECT_EQ(expired.status(), 401);
}

// A device whose player signed out gets none of that player's pushes; they are kept for the
// player's next registration of it, and dropped when another player registers it.
TEST_P(ServicesInputTest, ASignOutHoldsTheDevicesPushesUntilThePlayerComesBack) {
  Player anna = api().SignUp(), ben = api().SignUp(), cleo = api().SignUp();
  for (const Player* p : {&ben, &cleo}) {
    ASSERT_EQ(api().AddFriend(anna, p->playerId).status, 200);
    ASSERT_EQ(api().AddFriend(*p, anna.playerId).status, 200);
  }
  const std::string device = api().NewPushToken();
  auto registerAs = [&](const std::string& ticket) {
    ASSERT_EQ(api()
                  .Post(std::string(api::kPushRegisterPath), {{api::kDeviceToken, device}}, ticket)
                  .status,
              200);
  };
  auto invite = [&](const Player& who, const std::string& room) {
    ASSERT_EQ(api().Call(anna, "InviteToParty", {{"OPID", who.playerId}, {"ROOMID", room}}).status,
              200);
  };
  auto logInAgain = [&](Player& p) {
    const Reply login =
        api().Post(std::string(api::kLoginPath), {{api::kAccessToken, p.accessToken}});
    ASSERT_EQ(login.status, 200);
    p.ticket = login.json[api::kSessionTicket];
  };
  registerAs(ben.ticket);
  ASSERT_EQ(api().Post(std::string(api::kLogoutPath), json::object(), ben.ticket).status, 200);
  invite(ben, "while signed out");
  EventReader stream(port(), device);
  EXPECT_TRUE(stream.Next(1, 0.5).empty()) << "a signed-out player's push reached the device";
  logInAgain(ben);
  registerAs(ben.ticket);
  auto got = stream.Next(1);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0]["data"]["roomID"], "while signed out");

  ASSERT_EQ(api().Post(std::string(api::kLogoutPath), json::object(), ben.ticket).status, 200);
  invite(ben, "for ben only");
  registerAs(cleo.ticket);
  invite(cleo, "for cleo");
  got = stream.Next(2, 1.0);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0]["data"]["roomID"], "for cleo");
}

RA_SERVICES_STORES(ServicesInputTest);

}  // namespace
}  // namespace ra::test
