// Build settings: good values, broken files and missing or mistyped settings, each reported
// naming the file (and the field) while the getter falls back to its default.

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "platform/install/InstallLayout.h"
#include "platform/services/Config.h"
#include "support/BuildTree.h"
#include "support/LogCapture.h"
#include "support/ReadFile.h"
#include "support/TempDir.h"

namespace ra {
namespace {

using test::SourceDir;

class ConfigTest : public ::testing::Test {
 protected:
  ~ConfigTest() override { Config::Load(install::ConfigFile()); }
  std::filesystem::path Write(const std::string& text) {
    auto file = dir_.path() / "robot-arena.json";
    std::ofstream(file) << text;
    return file;
  }
  test::TempDir dir_;
  test::LogCapture log_;
};

// Each default differs from the value in the file, so a getter that wrongly fell back would be
// caught.
TEST_F(ConfigTest, ReadsTypedSettingsByDottedPath) {
  ASSERT_TRUE(Config::Load(Write(R"({"a": {"url": "http://x/y", "port": 8080,
      "ratio": 0.25, "on": true}, "top": 3})")));
  EXPECT_EQ(Config::GetString("a.url", "d"), "http://x/y");
  EXPECT_EQ(Config::GetInt("a.port", 1), 8080);
  EXPECT_EQ(Config::GetDouble("a.ratio", 1), 0.25);
  EXPECT_EQ(Config::GetDouble("a.port", 1), 8080.0);  // a whole number is a number too
  EXPECT_TRUE(Config::GetBool("a.on", false));
  EXPECT_EQ(Config::GetInt("top", 0), 3);
  EXPECT_FALSE(log_.HasErrors());
}

TEST_F(ConfigTest, BrokenFilesAreNamedAndEverySettingFallsBack) {
  struct Case {
    const char* name;
    std::string text;  // kNoFile: nothing at the path; kFolder: a folder there
    const char* says;
  };
  const std::string kNoFile = "", kFolder = "<folder>";
  // The column in the last case follows from the text: 16 characters come before the first
  // bracket, and the outer object is level 1. Brackets in columns 17 to 143 are levels 2 to 128,
  // so the one in column 144 is the first too deep. 1e309 is past the largest double, about
  // 1.8e308.
  const std::vector<Case> cases = {
      {"missing file", kNoFile, "no such file"},
      {"a folder at the path", kFolder, "is a folder"},
      {"bad JSON", R"({"timeService": {"url": )", "parse error at line 1"},
      {"not an object", R"(["timeService"])", "one JSON object"},
      {"a number beyond a double", R"({"timeService": {"readTimeoutSeconds": 1e309}})",
       "number overflow parsing '1e309'"},
      {"nesting tens of thousands deep",
       R"({"timeService": )" + std::string(50000, '[') + std::string(50000, ']') + "}",
       "nested deeper than 128 levels at line 1, column 144"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log_.Clear();
    auto file = dir_.path() / "absent.json";
    // The assignment inside the call points `file` at the folder being created. With no file
    // wanted, it stays at absent.json, which is never written.
    if (c.text == kFolder)
      std::filesystem::create_directories(file = dir_.path() / "folder.json");
    else if (c.text != kNoFile)
      file = Write(c.text);
    EXPECT_FALSE(Config::Load(file));
    ASSERT_EQ(log_.lines().size(), 1u);
    EXPECT_NE(log_.lines()[0].text.find(file.string()), std::string::npos);
    EXPECT_NE(log_.lines()[0].text.find(c.says), std::string::npos) << log_.lines()[0].text;
    // Matters most for the nesting case, whose text is over 100,000 characters long.
    EXPECT_LT(log_.lines()[0].text.size(), 400u) << "the message shows no whole value";
    // Read after the log checks, so that anything the getter logs cannot upset the count.
    EXPECT_EQ(Config::GetString("timeService.url", "fallback"), "fallback");
  }
}

TEST_F(ConfigTest, AMissingOrMistypedSettingIsReportedOnceNamingFileAndField) {
  const auto file = Write(R"({"timeService": {"url": 42, "readTimeoutSeconds": "ten"},
      "n": 3000000000})");
  ASSERT_TRUE(Config::Load(file));
  struct Case {
    const char* field;
    std::function<void()> get;
  };
  // The cases cover a wrong type, a missing field, a path that tries to go below a number, and
  // 3000000000, which is above 2147483647.
  const std::vector<Case> cases = {
      {"timeService.url", [] { EXPECT_EQ(Config::GetString("timeService.url", "d"), "d"); }},
      {"timeService.readTimeoutSeconds",
       [] { EXPECT_EQ(Config::GetDouble("timeService.readTimeoutSeconds", 10), 10); }},
      {"timeService.port", [] { EXPECT_EQ(Config::GetInt("timeService.port", 7), 7); }},
      {"timeService.url.deeper",
       [] { EXPECT_TRUE(Config::GetBool("timeService.url.deeper", true)); }},
      {"n", [] { EXPECT_EQ(Config::GetInt("n", 5), 5); }},  // outside a 32-bit int
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    log_.Clear();
    c.get();
    // The second read must add no line to the log.
    c.get();
    ASSERT_EQ(log_.lines().size(), 1u) << "reported once however often it is read";
    const std::string& text = log_.lines()[0].text;
    EXPECT_NE(text.find(file.string()), std::string::npos) << text;
    // The quotes make the match exact: a report about "timeService.url.deeper" would not pass for
    // "timeService.url".
    EXPECT_NE(text.find(std::string("\"") + c.field + "\""), std::string::npos) << text;
  }
}

TEST_F(ConfigTest, TheBuildsOwnFileHoldsTheTimeService) {
  ASSERT_TRUE(Config::Load(install::ConfigFile()));
  EXPECT_EQ(Config::GetString("timeService.url", ""), "http://127.0.0.1:8080/time");
  Config::GetDouble("timeService.connectTimeoutSeconds", 0);
  Config::GetDouble("timeService.readTimeoutSeconds", 0);
  EXPECT_FALSE(log_.HasErrors());
}

// Every setting the game's code reads is in the shipped file with the type it is read as, so a
// run logs no missing setting. The code is searched rather than listed here: a new setting
// without its entry fails this test instead of a player's log.
TEST_F(ConfigTest, TheShippedFileHoldsEverySettingTheCodeReads) {
  ASSERT_TRUE(Config::Load(install::ConfigFile()));
  const std::regex read(R"re(Config::Get(String|Int|Double|Bool)\(\s*"([^"]+)")re");
  int found = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(SourceDir() / "src")) {
    if (entry.path().extension() != ".cpp" && entry.path().extension() != ".h") continue;
    const std::string code = test::ReadFile(entry.path());
    for (std::sregex_iterator m(code.begin(), code.end(), read), end; m != end; ++m) {
      const std::string kind = (*m)[1], key = (*m)[2];
      ++found;
      if (kind == "String")
        Config::GetString(key, "");
      else if (kind == "Int")
        Config::GetInt(key, 0);
      else if (kind == "Double")
        Config::GetDouble(key, 0);
      else
        Config::GetBool(key, false);
      EXPECT_FALSE(log_.HasErrors()) << entry.path() << " reads " << key;
      log_.Clear();
    }
  }
  EXPECT_GT(found, 10);  // the search itself still finds the code's settings
}

}  // namespace
}  // namespace ra
