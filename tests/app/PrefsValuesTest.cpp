// Saved values, good and bad, as the saved-progress tool takes them and as the game reads them
// when they are in the file anyway (written by hand, or by an older tool): the tool refuses
// what the game could not read back, and the game logs such a value, plays with its fallback
// and leaves the value in the file.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/Options.h"
#include "game/state/SavedProgress.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Strings.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace ra::app {
namespace {

namespace fs = std::filesystem;
using game::PartKind;
namespace SavedProgress = game::SavedProgress;

// Puts `value` in the file as another program would: a number when it looks like one.
void WriteRaw(const fs::path& file, const std::string& key, const std::string& value) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  long long n = 0;
  const bool number = ParseInt(value, n);
  sqlite3_stmt* s = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "INSERT INTO prefs VALUES (?1, ?2, ?3)", -1, &s, nullptr),
            SQLITE_OK);
  sqlite3_bind_text(s, 1, key.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_text(s, 2, number ? "int" : "string", -1, SQLITE_STATIC);
  if (number)
    sqlite3_bind_int64(s, 3, n);
  else
    sqlite3_bind_text(s, 3, value.c_str(), -1, SQLITE_TRANSIENT);
  EXPECT_EQ(sqlite3_step(s), SQLITE_DONE);
  sqlite3_finalize(s);
  sqlite3_close(db);
}

TEST(PrefsValuesTest, TheToolRefusesWhatTheGameCannotReadAndTheGameFallsBackOnIt) {
  struct Case {
    const char* key;
    const char* value;
    const char* refusal;                // the tool's message; null when it writes the value
    std::function<std::string()> read;  // what the game makes of the value in the file
    const char* reads;
  };
  auto diamonds = [] { return std::to_string(SavedProgress::Diamonds()); };
  auto level = [] { return std::to_string(SavedProgress::CurrentLevel()); };
  const std::vector<Case> cases = {
      {"Diamonds", "150", nullptr, diamonds, "150"},
      {"Diamonds", "99999999999",
       "Diamonds takes a whole number from 0 to 2147483647, not '99999999999'", diamonds, "0"},
      {"Diamonds", "", "Diamonds takes a whole number from 0 to 2147483647, not ''", diamonds, "0"},
      {"Diamonds", "-5", "Diamonds takes a whole number from 0 to 2147483647, not '-5'", diamonds,
       "0"},
      {"Diamonds", "plenty", "Diamonds takes a whole number from 0 to 2147483647, not 'plenty'",
       diamonds, "0"},
      {"CurrentLevel", "3", nullptr, level, "3"},
      {"CurrentLevel", "0", "CurrentLevel takes a whole number from 1 to 2147483647", level, "1"},
      {"BodySelected", "0", "BodySelected takes a whole number from 1",
       [] { return std::to_string(SavedProgress::Selected(PartKind::Body)); }, "1"},
      {"WheelUnlocked2", "1", nullptr,
       [] { return std::to_string(SavedProgress::Unlocked(PartKind::Wheels, 2)); }, "1"},
      {"WheelUnlocked2", "2", "WheelUnlocked2 takes a whole number from 0 to 1",
       [] { return std::to_string(SavedProgress::Unlocked(PartKind::Wheels, 2)); }, "0"},
      {"myWeapons", "-1", "myWeapons takes a whole number from 0",
       [] { return std::to_string(SavedProgress::CurrentRobotPosition(PartKind::Weapon)); }, "0"},
      // A flag the game cannot read counts as set: the defaults must not overwrite the rest.
      {"isFirstTime", "2", "isFirstTime takes a whole number from 0 to 1",
       [] { return std::to_string(SavedProgress::FirstRunDone()); }, "1"},
      {"PlayerNameNumber", "1000", "PlayerNameNumber takes a whole number from 0 to 999",
       [] { return std::to_string(PlayerPrefs::GetInt("PlayerNameNumber", 0, 0, 999)); }, "0"},
      {"PlayerName", "42", nullptr, [] { return PlayerPrefs::GetString("PlayerName"); }, "42"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Str(c.key, "=", c.value));
    test::TempDir dir;
    const fs::path file = dir.path() / "prefs.sqlite";
    const std::string set = Str(c.key, "=", c.value);
    std::vector<const char*> args = {"robot-arena", "prefs",     "--data-dir", dir.path().c_str(),
                                     "--set",       set.c_str(), "--set",      "Other=1"};
    std::string error;
    auto o = ParseOptions(static_cast<int>(args.size()), args.data(), error);
    ASSERT_TRUE(o) << error;
    std::ostringstream out, err;
    const int code = RunPrefs(*o, out, err);
    if (c.refusal) {
      EXPECT_EQ(code, 1);
      EXPECT_NE(err.str().find(Str("robot-arena prefs: ", c.refusal)), std::string::npos)
          << err.str();
      EXPECT_NE(err.str().find("nothing was written"), std::string::npos) << err.str();
      EXPECT_FALSE(fs::exists(file)) << "not even the good value beside it";
    } else {
      EXPECT_EQ(code, 0) << err.str();
    }

    // The game on a file that holds the value regardless.
    test::LogCapture log;
    ASSERT_TRUE(PlayerPrefs::Open(file));
    PlayerPrefs::Close();
    if (c.refusal) WriteRaw(file, c.key, c.value);
    ASSERT_TRUE(PlayerPrefs::Open(file));
    EXPECT_EQ(c.read(), c.reads);
    if (c.refusal)
      EXPECT_TRUE(log.Contains(Str("PlayerPrefs: saved \"", c.key, "\" in ", file.string())))
          << (log.texts().empty() ? "no message" : log.texts()[0]);
    else
      EXPECT_FALSE(log.HasErrors()) << log.texts()[0];
    PlayerPrefs::Close();
  }
}

}  // namespace
}  // namespace ra::app
