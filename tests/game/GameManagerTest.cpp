// The persistent game state: first-run defaults, the current-robot record, the first frame,
// the developer reset, and the clock read from a real time service on loopback.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "game/GameFixture.h"
#include "game/state/GameManager.h"
#include "platform/engine/Application.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/install/InstallLayout.h"
#include "platform/services/Config.h"
#include "services/LoopbackServer.h"
#include "support/AnalyticsEvents.h"

namespace ra::game {
namespace {

using Prefs = std::vector<std::pair<std::string, std::string>>;

// PlayerPrefs::All() is compared with this list as a vector, so order counts as well as content:
// the rows stand in byte order of the keys, capitals before small letters. Numbers appear as text
// here even though the tests set them with SetInt.
const Prefs kFirstRun = {
    {"BodySelected", "1"},  {"BodyUnlocked1", "1"},  {"CurrentLevel", "1"},
    {"Diamonds", "500"},    {"WeaponSelected", "1"}, {"WeaponUnlocked1", "1"},
    {"WheelSelected", "1"}, {"WheelUnlocked1", "1"}, {"isFirstTime", "1"},
    {"myBody", "1"},        {"myStage", "1"},        {"myWeapons", "1"},
    {"myWheels", "1"},
};

class GameManagerTest : public test::GameFixture {
 protected:
  // Three records of each kind, numbered as the catalogue numbers them.
  GameManager* MakeManager(const std::string& name = "GameManager") {
    // Make runs this setup while the object is still inactive, so the three lists are full before
    // the manager wakes and picks the current robot's records from them.
    return Make<GameManager>(name, [](GameManager& gm) {
      for (int i = 1; i <= 3; ++i) {
        RobotBody b;
        b.index = i;
        gm.AllBodies.push_back(b);
        RobotWeapons w;
        w.index = i;
        gm.AllWeapons.push_back(w);
        RobotWheels h;
        h.index = i;
        gm.AllWheels.push_back(h);
      }
    });
  }
};

// The defaults are written and the records picked as the manager wakes, so no frame runs before
// these checks.
TEST_F(GameManagerTest, TheFirstStartWritesTheThirteenDefaultsAndPicksTheSecondRecords) {
  GameManager* gm = MakeManager();
  EXPECT_EQ(PlayerPrefs::All(), kFirstRun);
  EXPECT_EQ(log_.Count("Setting first timne preferences"), 1);
  EXPECT_EQ(GameManager::_instance.get(), gm);
  // The "myBody"-style keys are 0-based positions: 1 is the second record.
  EXPECT_EQ(gm->myCurrentRobot.myBody.index, 2);
  EXPECT_EQ(gm->myCurrentRobot.myWeapons.index, 2);
  EXPECT_EQ(gm->myCurrentRobot.myWheels.index, 2);
}

// The manager takes "isFirstTime" as it wakes, so the saved values must be in place before
// MakeManager. Position 2 then picks the third body, whose index is 3.
TEST_F(GameManagerTest, ALaterStartWritesNothing) {
  PlayerPrefs::SetInt("isFirstTime", 1);
  PlayerPrefs::SetInt("myBody", 2);
  PlayerPrefs::SetInt("Diamonds", 12);
  const Prefs before = PlayerPrefs::All();
  GameManager* gm = MakeManager();
  EXPECT_EQ(PlayerPrefs::All(), before);
  EXPECT_EQ(log_.Count("Setting first timne preferences"), 0);
  EXPECT_EQ(gm->myCurrentRobot.myBody.index, 3);
  EXPECT_EQ(gm->myCurrentRobot.myWheels.index, 1);  // "myWheels" unset reads 0
}

// With three records the valid positions are 0 to 2. So 3 is one past the end and falls back to
// the record with index 1, while 2 is the last valid position and picks index 3.
TEST_F(GameManagerTest, ARecordPositionOutsideTheListFallsBackToTheFirstRecord) {
  PlayerPrefs::SetInt("isFirstTime", 1);
  PlayerPrefs::SetInt("myBody", 3);
  PlayerPrefs::SetInt("myWeapons", -1);
  PlayerPrefs::SetInt("myWheels", 2);
  GameManager* gm = MakeManager();
  EXPECT_EQ(gm->myCurrentRobot.myBody.index, 1);
  EXPECT_EQ(gm->myCurrentRobot.myWeapons.index, 1);
  EXPECT_EQ(gm->myCurrentRobot.myWheels.index, 3);
  // The two bad values are caught at different points: 3 is readable as a whole number and fails
  // only against the length of the list, while -1 is already replaced by 0 on reading, which is
  // the first record's position.
  EXPECT_TRUE(log_.Contains("saved \"myBody\" = 3"));
  // A position below 0 is no position at all: the saved value is refused as it is read.
  EXPECT_TRUE(log_.Contains("saved \"myWeapons\" in " + data_.path().string() +
                            "/prefs.sqlite holds -1, but the game reads it as a whole number "
                            "from 0 to 2147483647; playing with 0"));
}

TEST_F(GameManagerTest, TheDeveloperResetLeavesFiveKeysAndTheNextStartRestoresAll) {
  GameManager* gm = MakeManager();
  PlayerPrefs::SetInt("Diamonds", 9000);
  PlayerPrefs::SetInt("BodyUnlocked4", 1);
  PlayerPrefs::SetString("PlayerName", "Ada");
  Frames(1);
  // The thirteen defaults plus "BodyUnlocked4" and "PlayerName" make 15; "Diamonds" only replaces
  // a default's value.
  EXPECT_EQ(PlayerPrefs::All().size(), 15u) << "nothing reset while the switch is off";

  // The switch is polled by the frame, which performs the reset and turns the switch off again.
  gm->deleteAll = true;
  Frames(1);
  EXPECT_FALSE(gm->deleteAll);
  // "isFirstTime" is among the keys removed, which is why the next manager to wake writes the full
  // defaults again.
  EXPECT_EQ(PlayerPrefs::All(), (Prefs{{"BodySelected", "1"},
                                       {"BodyUnlocked1", "1"},
                                       {"myBody", "1"},
                                       {"myWeapons", "1"},
                                       {"myWheels", "1"}}));
  Frames(3);
  EXPECT_EQ(PlayerPrefs::All().size(), 5u) << "the reset runs once per switch";

  // The next start of the game: a fresh manager wakes on the same saved progress.
  Destroy(gm->gameObject());
  // The old object must be gone before the next manager wakes, or the new one would count as a
  // second copy and destroy itself.
  Frames(1);
  // The first start has already logged the message once, so without this the count below would be
  // 2.
  log_.Clear();
  MakeManager();
  EXPECT_EQ(PlayerPrefs::All(), kFirstRun);
  EXPECT_EQ(log_.Count("Setting first timne preferences"), 1);
}

TEST_F(GameManagerTest, ASecondCopyDestroysItsOwnObjectAndTheFirstLivesOn) {
  GameManager* first = MakeManager("First");
  GameManager* second = MakeManager("Second");
  // The Ref is taken while the object lives and turns false once it is removed, whereas the raw
  // pointer must not be used after the frame.
  Ref<GameObject> secondObject(second->gameObject());
  Frames(1);
  EXPECT_FALSE(secondObject);
  EXPECT_EQ(GameManager::_instance.get(), first);
}

TEST_F(GameManagerTest, TheFirstFrameSetsTheRateInitialisesAnalyticsAndSchedulesTheCheck) {
  GameManager* gm = MakeManager();
  // Waking alone leaves the rate at -1; the first frame sets it.
  EXPECT_EQ(Application::targetFrameRate(), -1);
  Frames(1);
  EXPECT_EQ(Application::targetFrameRate(), 60);
  EXPECT_TRUE(gm->IsInvoking(&GameManager::KeepCheckingTime));
  const auto events = ra::test::AnalyticsEvents();
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events[0]["event"], "initialize");
}

// --- the clock ----------------------------------------------------------------------------------

class ClockTest : public GameManagerTest {
 protected:
  ClockTest() {
    gm_ = MakeManager();
    // A reading from before, so a failed fetch can be seen to keep it.
    gm_->currentTimeDouble = 5;
    gm_->currentTimeInt = 5;
    gm_->timeData = gm_->currentDate = gm_->currentTime = "old";
  }
  // Serve replaces the configuration held by Config's static state, which outlives the test, so
  // the installed one is loaded again for whatever runs next.
  ~ClockTest() override { Config::Load(install::ConfigFile()); }

  // Points the time service at `url`.
  void Serve(const std::string& url) {
    const auto file = data_.path() / "robot-arena.json";
    std::ofstream(file) << nlohmann::json({{"timeService",
                                            {{"url", url},
                                             {"connectTimeoutSeconds", 2},
                                             {"readTimeoutSeconds", 5}}}})
                               .dump();
    // A failed ASSERT leaves only this helper, and the calling test carries on.
    ASSERT_TRUE(Config::Load(file));
  }
  // The line is logged for failed requests too, so this waits for completion, not success. The
  // count runs from the last log_.Clear(), so a second fetch in the same test needs 2.
  bool FetchDone(int fetches = 1) {
    return FramesUntil(
        [&] { return log_.Count("==> step 2. Got the info from internet!") >= fetches; });
  }

  ra::test::LoopbackServer server_;
  GameManager* gm_;
};

// The cases show three stages. The raw text is replaced by every fetch, even with an empty one;
// date and time change only if the text splits at the slash; the numbers change only if both parts
// form a real date. So "hello/world" changes the strings and leaves 5, as does 29 February 2021, a
// day that year lacks.
TEST_F(ClockTest, EachShapeOfAnswerLeavesTheFieldsAsTheFetchGotThem) {
  struct Case {
    const char* name;
    const char* body;  // null: the request fails (nothing listens)
    std::string timeData, date, time;
    double seconds;
    int clock;
  };
  // The seconds count from 1 January of year 1: 737,544 full days of 86,400 s plus 47,110 s for
  // 13:05:10 give 63,723,848,710. The clock value is 63,700,000,000 less, which fits an int where
  // the full count would not.
  const std::vector<Case> cases = {
      {"valid", "2020-04-30/13:05:10", "2020-04-30/13:05:10", "2020-04-30", "13:05:10",
       63723848710.0, 23848710},
      {"extra parts", "2020-04-30/13:05:10/x/y", "2020-04-30/13:05:10/x/y", "2020-04-30",
       "13:05:10", 63723848710.0, 23848710},
      {"empty", "", "", "old", "old", 5, 5},
      {"failed request", nullptr, "", "old", "old", 5, 5},
      {"unparsable", "hello/world", "hello/world", "hello", "world", 5, 5},
      {"impossible date", "2021-02-29/10:00:00", "2021-02-29/10:00:00", "2021-02-29", "10:00:00", 5,
       5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // One manager serves all the cases, so the previous case's results must be wiped, or "old" and
    // 5 could not show that a field was left alone.
    gm_->currentTimeDouble = 5;
    gm_->currentTimeInt = 5;
    gm_->currentDate = gm_->currentTime = "old";
    // An earlier case's completion line would otherwise satisfy FetchDone at once, before this
    // fetch has ended.
    log_.Clear();
    if (c.body) {
      server_.Answer("/time", c.body);
      Serve(server_.Url("/time"));
    } else {
      Serve(ra::test::LoopbackServer::ClosedUrl("/time"));
    }
    gm_->StartCoroutine(gm_->GetTime());
    // No frame has run yet: starting the coroutine carries it up to its first wait, past this log
    // line.
    EXPECT_EQ(log_.Count("==> step 1. Getting info from internet now!"), 1);
    ASSERT_TRUE(FetchDone());
    EXPECT_EQ(gm_->timeData, c.timeData);
    EXPECT_EQ(gm_->currentDate, c.date);
    EXPECT_EQ(gm_->currentTime, c.time);
    EXPECT_EQ(gm_->currentTimeDouble, c.seconds);
    EXPECT_EQ(gm_->currentTimeInt, c.clock);
    // The starting values double as markers: a date still "old" means no split took place, and a
    // clock still 5 means no date was parsed.
    const bool split = c.date != "old";
    EXPECT_EQ(log_.Count("The date is : " + c.date), split ? 1 : 0);
    EXPECT_EQ(log_.Count("The time is : " + c.time), split ? 1 : 0);
    EXPECT_EQ(log_.Count("Ticks is 63723848710"), c.clock == 5 ? 0 : 1);
  }
}

TEST_F(ClockTest, ASlowServiceNeverHoldsUpTheFrames) {
  server_.Hold("/time", "2020-04-30/13:05:10");
  Serve(server_.Url("/time"));
  gm_->StartCoroutine(gm_->GetTime());
  // The request must have reached the server first, so that the 300 frames pass while an answer is
  // really pending.
  ASSERT_TRUE(FramesUntil([&] { return server_.hits("/time") == 1; }));
  const int frame = engine().frameCount();
  Frames(300);
  EXPECT_EQ(engine().frameCount(), frame + 300);
  EXPECT_EQ(log_.Count("==> step 2. Got the info from internet!"), 0);
  EXPECT_EQ(gm_->currentTimeInt, 5);
  server_.Release("/time");
  ASSERT_TRUE(FetchDone());
  EXPECT_EQ(gm_->currentTimeInt, 23848710);
}

TEST_F(ClockTest, OfTwoOverlappingFetchesTheLastToCompleteWins) {
  server_.Hold("/early", "2020-04-30/13:05:10");
  server_.Answer("/late", "2021-01-01/00:00:00");
  Serve(server_.Url("/early"));
  gm_->StartCoroutine(gm_->GetTime());
  // Once the first request has arrived, pointing the service at another address can no longer
  // redirect it.
  ASSERT_TRUE(FramesUntil([&] { return server_.hits("/early") == 1; }));
  Serve(server_.Url("/late"));
  gm_->StartCoroutine(gm_->GetTime());
  ASSERT_TRUE(FetchDone(1));
  EXPECT_EQ(gm_->currentDate, "2021-01-01");
  server_.Release("/early");
  ASSERT_TRUE(FetchDone(2));
  // The answer that arrives last is kept although its date is the earlier one: completion order
  // decides, not start order or the time reported.
  EXPECT_EQ(gm_->currentDate, "2020-04-30");
  EXPECT_EQ(gm_->currentTimeDouble, 63723848710.0);
}

TEST_F(ClockTest, NoFetchStartsWhileNoPlayerIsSignedIn) {
  server_.Answer("/time", "2020-04-30/13:05:10");
  Serve(server_.Url("/time"));
  gm_->currentTimeInt = 0;
  gm_->currentTimeDouble = 0;
  Seconds(90);  // the check runs at 1, 26, 51 and 76 seconds
  // The repeating check is still scheduled, so the missing fetches do not come from it having
  // stopped.
  EXPECT_TRUE(gm_->IsInvoking(&GameManager::KeepCheckingTime));
  EXPECT_EQ(log_.Count("==> step 1. Getting info from internet now!"), 0);
  EXPECT_EQ(server_.hits("/time"), 0);
  EXPECT_EQ(gm_->currentTimeInt, 0);
}

}  // namespace
}  // namespace ra::game
