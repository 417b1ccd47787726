/*
 * Tests the command line parser and the play, prefs and levels commands by calling them
 * in-process. Parse turns a list of arguments into Options, which the tests check directly or hand
 * to RunPrefs or RunGame. Tests that save progress each work in their own temporary folder, and
 * there the data folder is the link: what the prefs command writes the game must find, and the
 * reverse.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/Options.h"
#include "support/ReadFile.h"
#include "support/TempDir.h"

namespace ra::app {
namespace {

using test::ReadFile;

// Puts a program name in front, as argv[0] would be, so callers list only the real arguments. args
// is taken by value, which leaves the caller's table of cases unchanged by the insertion.
std::optional<Options> Parse(std::vector<const char*> args, std::string& error) {
  args.insert(args.begin(), "robot-arena");
  return ParseOptions(static_cast<int>(args.size()), args.data(), error);
}

TEST(OptionsTest, BadCommandLinesNameTheProblem) {
  struct Case {
    std::vector<const char*> args;
    const char* message;
  };
  // Each message is a fragment that must occur somewhere in the error, so a row can pin just the
  // option, the quoted value or the full sentence. Several values sit right at a limit: 4294967296
  // is 2^32, one more than a 32-bit unsigned seed can hold, and 1e999 is beyond the range of a
  // double. The rows starting with a command name show that a command has its own options: levels
  // refuses --headless, which a plain launch accepts.
  const Case cases[] = {
      {{"--frames"}, "--frames needs a value"},
      {{"--frames", "0"}, "--frames takes a whole number"},
      {{"--frames", "ten"}, "not 'ten'"},
      {{"--seconds", "-1"}, "--seconds takes a positive number"},
      {{"--seconds", "inf"},
       "--seconds takes a positive number of seconds up to 604800 (a week), not 'inf'"},
      {{"--seconds", "1e999"}, "not '1e999'"},
      {{"--seconds", "1e308"}, "not '1e308'"},  // finite, and as endless
      {{"--seed", "4294967296"},
       "--seed takes a whole number from 0 to 4294967295, not "
       "'4294967296'"},
      {{"--seed", "-1"}, "--seed takes a whole number from 0"},
      {{"--frames", "5", "--seconds", "2"}, "cannot be used together"},
      {{"--autoplay", "--online-report", "r.jsonl"}, "--online-report records the autoplay bot's"},
      {{"--autoplay", "--multiplayer", "random", "--online-drive", "0"},
       "--online-drive takes a positive number of seconds up to 604800 (a week), not '0'"},
      {{"--headless", "--screenshot", "shot.png"}, "--screenshot needs the window"},
      {{"--autoplay", "--autoplay-policy", "lazy"}, "--autoplay-policy takes bot or idle"},
      {{"--autoplay-policy", "idle"}, "--autoplay-policy tells the autoplay bot how to play"},
      {{"--profile", "../other"}, "--profile takes a plain name"},
      {{"--bogus"}, "unknown option '--bogus'"},
      {{"levels", "--headless"}, "unknown option '--headless'"},
      {{"prefs", "--set", "=3"}, "--set takes KEY=VALUE"},
  };
  for (const auto& c : cases) {
    // A fresh string for each case, so a message left by the previous one cannot satisfy this
    // check.
    std::string error;
    EXPECT_FALSE(Parse(c.args, error)) << c.message;
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
}

TEST(OptionsTest, PlayOptionsAndDataFolder) {
  std::string error;
  auto o = Parse(
      {"--headless", "--seconds", "2.5", "--seed", "7", "--profile", "alice", "--autoplay"}, error);
  // Stops the test here on failure, since the lines below dereference the result.
  ASSERT_TRUE(o) << error;
  EXPECT_TRUE(o->headless);
  EXPECT_TRUE(o->autoplay);
  EXPECT_FALSE(o->autoplayIdle) << "the bot fights unless told";
  EXPECT_DOUBLE_EQ(*o->seconds, 2.5);
  EXPECT_EQ(*o->seed, 7u);
  // The folder is resolved when asked for, after this change to the environment, and is built as
  // the XDG folder, then robot-arena, then the profile name. The variable stays set for the rest
  // of the process.
  setenv("XDG_DATA_HOME", "/tmp/xdg", 1);
  EXPECT_EQ(o->ResolvedDataDir(), std::filesystem::path("/tmp/xdg/robot-arena/alice"));
  // An explicit data folder is used exactly as given, even though XDG_DATA_HOME is still set.
  auto d = Parse({"--data-dir", "/x/y"}, error);
  EXPECT_EQ(d->ResolvedDataDir(), std::filesystem::path("/x/y"));
}

TEST(PrefsCommandTest, SetThenPrintSortedWithTypes) {
  test::TempDir dir;
  std::string error;
  // One command line may repeat --set, and a value may contain a space. The +3 is there to show
  // that a number is stored as a number: the listing below expects a plain 3.
  auto set = Parse({"prefs", "--data-dir", dir.path().c_str(), "--set", "Diamonds=150", "--set",
                    "Name=Robo Rita", "--set", "CurrentLevel=+3"},
                   error);
  ASSERT_TRUE(set) << error;
  std::ostringstream out, err;
  EXPECT_EQ(RunPrefs(*set, out, err), 0) << err.str();
  // A key that holds text keeps taking text, even when the new value looks like a number.
  auto again = Parse({"prefs", "--data-dir", dir.path().c_str(), "--set", "Name=42"}, error);
  EXPECT_EQ(RunPrefs(*again, out, err), 0);

  auto print = Parse({"prefs", "--data-dir", dir.path().c_str()}, error);
  // A separate stream, so that nothing printed by the two setting commands gets into the listing.
  std::ostringstream listing;
  EXPECT_EQ(RunPrefs(*print, listing, err), 0);
  // The profile never started, so its first-start values came first; the set ones hold.
  std::vector<std::string> lines;
  std::istringstream in(listing.str());
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  EXPECT_TRUE(std::is_sorted(lines.begin(), lines.end())) << listing.str();
  for (const char* line : {"CurrentLevel = 3", "Diamonds = 150", "Name = 42", "isFirstTime = 1"})
    EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line << listing.str();
}

int CountLines(const std::string& text, std::string_view line) {
  int n = 0;
  std::istringstream in(text);
  // Adds one for each line equal to the whole of `line`; getline has already dropped the newline.
  // A line with anything before or after the text does not count.
  for (std::string l; std::getline(in, l);) n += l == line;
  return n;
}

// Two headless runs on one data folder: the first is a first start, the second is not.
TEST(RunGameTest, FirstStartWritesItsKeysOnceAndTheSecondRunKeepsThem) {
  test::TempDir dir;
  const auto log = dir.path() / "run.log";
  std::string error;
  auto o = Parse({"--headless", "--frames", "30", "--seed", "1", "--data-dir", dir.path().c_str(),
                  "--log", log.c_str()},
                 error);
  ASSERT_TRUE(o) << error;
  // Reads the progress back through the prefs command on the same folder, so the checks see what
  // was saved to disk and not state held in memory by the game.
  auto listPrefs = [&] {
    auto p = Parse({"prefs", "--data-dir", dir.path().c_str()}, error);
    std::ostringstream out, err;
    EXPECT_EQ(RunPrefs(*p, out, err), 0) << err.str();
    return out.str();
  };

  EXPECT_EQ(RunGame(*o), 0);
  // The text is compared whole, so it has to match the logged line letter for letter.
  EXPECT_EQ(CountLines(ReadFile(log), "Setting first timne preferences"), 1);
  const std::string firstStart = listPrefs();
  // The listing has one line per key, so 13 newlines mean 13 saved keys.
  EXPECT_EQ(std::count(firstStart.begin(), firstStart.end(), '\n'), 13) << firstStart;
  EXPECT_NE(firstStart.find("Diamonds = 500\n"), std::string::npos) << firstStart;

  EXPECT_EQ(RunGame(*o), 0);
  // The count covers the whole log file, and the second run must not raise it.
  EXPECT_EQ(CountLines(ReadFile(log), "Setting first timne preferences"), 1);
  // Comparing complete listings catches a changed value as well as a key gained or lost.
  EXPECT_EQ(listPrefs(), firstStart);
}

// A value set on a profile that never started outlives its first start.
TEST(RunGameTest, ValuesSetBeforeTheFirstStartAreKeptByIt) {
  test::TempDir dir;
  std::string error;
  // The folder is still empty here, so these values are saved before any game has run on it.
  auto set = Parse({"prefs", "--data-dir", dir.path().c_str(), "--set", "Diamonds=777", "--set",
                    "WeaponSelected=6", "--set", "WeaponUnlocked6=1"},
                   error);
  ASSERT_TRUE(set) << error;
  std::ostringstream out, err;
  ASSERT_EQ(RunPrefs(*set, out, err), 0) << err.str();
  auto o = Parse({"--headless", "--frames", "30", "--seed", "1", "--data-dir", dir.path().c_str()},
                 error);
  ASSERT_TRUE(o) << error;
  EXPECT_EQ(RunGame(*o), 0);
  auto list = Parse({"prefs", "--data-dir", dir.path().c_str()}, error);
  std::ostringstream prefs;
  EXPECT_EQ(RunPrefs(*list, prefs, err), 0) << err.str();
  // The first three were set by hand and must survive; CurrentLevel was not, and shows that the
  // start still fills in the remaining defaults. The newline in each fragment ends the value, so
  // CurrentLevel = 10 would not pass for 1.
  for (const char* kept :
       {"Diamonds = 777\n", "WeaponSelected = 6\n", "WeaponUnlocked6 = 1\n", "CurrentLevel = 1\n"})
    EXPECT_NE(prefs.str().find(kept), std::string::npos) << kept << prefs.str();
}

TEST(LevelsCommandTest, PrintsOneRowPerLevelInFieldOrder) {
  std::ostringstream out;
  EXPECT_EQ(RunLevels(out), 0);
  const std::string text = out.str();
  // Every row ends in a newline, so the count is the number of levels.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 100);
  // The first row is compared in full, up to its newline, which pins the names, order and spacing
  // of the fields.
  EXPECT_EQ(text.substr(0, text.find('\n')),
            "level=1 NoOfStages=1 bodiesUsed=3 weaponsUsed=3 wheelsUsed=4 deviation=1 "
            "numberOfEnemies=1 deviationToNumberOfEnemies=1");
}

}  // namespace
}  // namespace ra::app
