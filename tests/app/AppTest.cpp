#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/Options.h"
#include "support/TempDir.h"

namespace ra::app {
namespace {

std::optional<Options> Parse(std::vector<const char*> args, std::string& error) {
  args.insert(args.begin(), "robot-arena");
  return ParseOptions(static_cast<int>(args.size()), args.data(), error);
}

TEST(OptionsTest, BadCommandLinesNameTheProblem) {
  struct Case {
    std::vector<const char*> args;
    const char* message;
  };
  const Case cases[] = {
      {{"--frames"}, "--frames needs a value"},
      {{"--frames", "0"}, "--frames takes a whole number"},
      {{"--frames", "ten"}, "not 'ten'"},
      {{"--seconds", "-1"}, "--seconds takes a positive number"},
      {{"--frames", "5", "--seconds", "2"}, "cannot be used together"},
      {{"--profile", "../other"}, "--profile takes a plain name"},
      {{"--bogus"}, "unknown option '--bogus'"},
      {{"levels", "--headless"}, "unknown option '--headless'"},
      {{"prefs", "--set", "=3"}, "--set takes KEY=VALUE"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(Parse(c.args, error)) << c.message;
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
}

TEST(OptionsTest, PlayOptionsAndDataFolder) {
  std::string error;
  auto o = Parse({"--headless", "--seconds", "2.5", "--seed", "7", "--profile", "alice",
                  "--autoplay"},
                 error);
  ASSERT_TRUE(o) << error;
  EXPECT_TRUE(o->headless);
  EXPECT_TRUE(o->autoplay);
  EXPECT_DOUBLE_EQ(*o->seconds, 2.5);
  EXPECT_EQ(*o->seed, 7u);
  setenv("XDG_DATA_HOME", "/tmp/xdg", 1);
  EXPECT_EQ(o->ResolvedDataDir(), std::filesystem::path("/tmp/xdg/robot-arena/alice"));
  auto d = Parse({"--data-dir", "/x/y"}, error);
  EXPECT_EQ(d->ResolvedDataDir(), std::filesystem::path("/x/y"));
}

TEST(PrefsCommandTest, SetThenPrintSortedWithTypes) {
  test::TempDir dir;
  std::string error;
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
  std::ostringstream listing;
  EXPECT_EQ(RunPrefs(*print, listing, err), 0);
  EXPECT_EQ(listing.str(), "CurrentLevel = 3\nDiamonds = 150\nName = 42\n");
}

TEST(RunGameTest, HeadlessRunEndsCleanlyAfterItsFrames) {
  test::TempDir dir;
  std::string error;
  auto o = Parse({"--headless", "--frames", "30", "--seed", "1", "--data-dir",
                  dir.path().c_str()},
                 error);
  ASSERT_TRUE(o) << error;
  EXPECT_EQ(RunGame(*o), 0);
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "prefs.sqlite"));
}

}  // namespace
}  // namespace ra::app
