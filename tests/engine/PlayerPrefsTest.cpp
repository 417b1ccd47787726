#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <functional>
#include <random>

#include "platform/engine/PlayerPrefs.h"
#include "support/DiskFull.h"
#include "support/LogCapture.h"
#include "support/ReadFile.h"
#include "support/SavedFile.h"
#include "support/TempDir.h"

namespace ra {
namespace {

namespace fs = std::filesystem;
using Pairs = std::vector<std::pair<std::string, std::string>>;

using test::ReadFile;

void WriteBytes(const fs::path& p, const std::string& bytes) {
  // Truncation means a shorter text leaves no old tail behind, and binary mode keeps the bytes
  // untranslated. The temporary stream closes at the end of the statement, so the file is complete
  // when the function returns.
  std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

// Runs SQL on a file through a connection of its own, as another program would.
void Exec(const fs::path& file, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
  // SQLite allocates the message, so it is copied before sqlite3_free releases it. Both the
  // message and the connection are released before the ASSERT, which returns from the function on
  // failure.
  const std::string message = error ? error : "";
  sqlite3_free(error);
  sqlite3_close(db);
  ASSERT_EQ(rc, SQLITE_OK) << message;
}

// A real store with enough rows to span many pages, closed again.
void MakeRealStore(const fs::path& file) {
  // A failed ASSERT returns from this helper only; the calling test is marked as failed but goes
  // on.
  ASSERT_TRUE(PlayerPrefs::Open(file));
  // 400 values of 100 bytes are 40000 bytes, more than nine pages of 4096, so the damage cases
  // have plenty of pages beyond the third to spoil.
  for (int i = 0; i < 400; ++i)
    PlayerPrefs::SetString("BodyUnlocked" + std::to_string(i), std::string(100, 'x'));
  // Closed so that no connection of the store is open while a damage case edits the file directly.
  PlayerPrefs::Close();
}

class PlayerPrefsTest : public ::testing::Test {
 protected:
  // This body runs before the members are destroyed, so the store is closed while dir_ and log_
  // still exist. Left open, it would carry over into the next test.
  ~PlayerPrefsTest() override { PlayerPrefs::Close(); }

  Pairs Saved() const { return test::SavedIn(file_); }

  std::vector<fs::path> Damaged() const {
    std::vector<fs::path> out;
    for (const auto& entry : fs::directory_iterator(dir_.path()))
      if (entry.path().filename().string().rfind("prefs.sqlite.damaged-", 0) == 0)
        out.push_back(entry.path());
    // directory_iterator gives no fixed order.
    std::sort(out.begin(), out.end());
    return out;
  }

  // Must stay declared before file_, whose initializer uses it: members are initialized in order
  // of declaration.
  test::TempDir dir_{"ra-prefs"};
  fs::path file_ = dir_.path() / "prefs.sqlite";
  test::LogCapture log_;
};

TEST_F(PlayerPrefsTest, ValuesPersistAcrossCloseAndOpenAndListSortedAsText) {
  ASSERT_TRUE(PlayerPrefs::Open(file_));
  EXPECT_EQ(PlayerPrefs::file(), file_);
  PlayerPrefs::SetInt("Diamonds", 500);
  PlayerPrefs::SetInt("CurrentLevel", -7);
  PlayerPrefs::SetString("PlayerName", "Ada");
  PlayerPrefs::SetInt("Diamonds", 496);  // overwrite, not a second row
  PlayerPrefs::Close();
  EXPECT_FALSE(PlayerPrefs::isOpen());
  EXPECT_EQ(PlayerPrefs::GetInt("Diamonds"), 0) << "a closed store must not keep the file's values";

  ASSERT_TRUE(PlayerPrefs::Open(file_));
  EXPECT_EQ(PlayerPrefs::GetInt("Diamonds"), 496);
  // The saved -7 must win over the fallback of 1, while myStage below was never written and gets
  // its fallback.
  EXPECT_EQ(PlayerPrefs::GetInt("CurrentLevel", 1), -7);
  EXPECT_EQ(PlayerPrefs::GetString("PlayerName"), "Ada");
  EXPECT_EQ(PlayerPrefs::GetInt("myStage", 1), 1);
  EXPECT_EQ(PlayerPrefs::All(),
            (Pairs{{"CurrentLevel", "-7"}, {"Diamonds", "496"}, {"PlayerName", "Ada"}}));
  EXPECT_FALSE(log_.HasErrors());
}

// The child saves a frame's changes, makes more, and is killed without closing anything: the
// saved frame is on disk, the frame in progress is not, not even in part.
TEST_F(PlayerPrefsTest, SavedFramesSurviveAKilledProcessAndTheFrameInProgressGoesWhole) {
  ASSERT_TRUE(PlayerPrefs::Open(file_));
  PlayerPrefs::SetInt("isFirstTime", 1);
  PlayerPrefs::Close();  // no connection may cross the fork

  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (!PlayerPrefs::Open(file_)) _exit(3);
    for (int d = 500; d <= 504; ++d) PlayerPrefs::SetInt("Diamonds", d);
    PlayerPrefs::SetString("PlayerName", "Grace");
    PlayerPrefs::DeleteKey("isFirstTime");
    if (!PlayerPrefs::Save()) _exit(5);
    PlayerPrefs::SetInt("Diamonds", 200);  // a purchase, cut off by the kill
    PlayerPrefs::SetInt("BodyUnlocked3", 1);
    raise(SIGKILL);
    _exit(4);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the child exited with " << WEXITSTATUS(status);

  ASSERT_TRUE(PlayerPrefs::Open(file_));
  EXPECT_EQ(PlayerPrefs::All(), (Pairs{{"Diamonds", "504"}, {"PlayerName", "Grace"}}));
  EXPECT_FALSE(log_.HasErrors());
}

TEST_F(PlayerPrefsTest, AKeyHoldsOneTypeAndSettingTheOtherReplacesIt) {
  ASSERT_TRUE(PlayerPrefs::Open(file_));
  // The text looks like a number but stays a string: the type comes from the setter used, not from
  // the content.
  PlayerPrefs::SetString("CurrentLevel", "7");
  EXPECT_EQ(PlayerPrefs::GetString("CurrentLevel"), "7");
  EXPECT_EQ(PlayerPrefs::TypeOf("CurrentLevel"), PrefType::String);
  PlayerPrefs::SetInt("CurrentLevel", 3);  // replaces the string
  PlayerPrefs::SetString("PlayerName", "");
  PlayerPrefs::Close();

  ASSERT_TRUE(PlayerPrefs::Open(file_));
  EXPECT_EQ(PlayerPrefs::TypeOf("CurrentLevel"), PrefType::Int);
  EXPECT_EQ(PlayerPrefs::GetInt("CurrentLevel"), 3);
  // An empty string is a value, not an absent key.
  EXPECT_TRUE(PlayerPrefs::HasKey("PlayerName"));
  EXPECT_EQ(PlayerPrefs::TypeOf("PlayerName"), PrefType::String);
  EXPECT_EQ(PlayerPrefs::TypeOf("Diamonds"), std::nullopt);
  EXPECT_FALSE(log_.HasErrors());
}

// A value the reader cannot use (another program wrote it, or an older game): the reader gets
// its fallback and a message naming key and file, and the file keeps the value whatever the
// game writes to that key during the run, so nothing the player might want back is lost.
TEST_F(PlayerPrefsTest, AnUnusableSavedValueIsLoggedReadAsTheFallbackAndKeptInTheFile) {
  // Opened and closed once just to create the prefs table that the INSERT needs.
  ASSERT_TRUE(PlayerPrefs::Open(file_));
  PlayerPrefs::Close();
  // The columns are key, type and value. Diamonds and Name hold the other type than their reader
  // asks for, Big is above 2147483647, and Low is outside the 0..99 passed with its read. Good is
  // the control: 12 lies within its range.
  Exec(file_,
       "INSERT INTO prefs VALUES ('Diamonds', 'string', 'lots'), ('Big', 'int', 3000000000), "
       "('Low', 'int', -5), ('Name', 'int', 42), ('Good', 'int', 12)");
  ASSERT_TRUE(PlayerPrefs::Open(file_));
  struct Case {
    const char* key;
    std::function<std::string()> read;
    const char* answer;
    const char* says;  // empty: no message
  };
  const std::vector<Case> cases = {
      {"Diamonds", [] { return std::to_string(PlayerPrefs::GetInt("Diamonds")); }, "0",
       "holds the text \"lots\", but the game reads it as a whole number from -2147483648 to "
       "2147483647; playing with 0"},
      {"Big", [] { return std::to_string(PlayerPrefs::GetInt("Big", 7)); }, "7",
       "holds 3000000000, but"},
      {"Low", [] { return std::to_string(PlayerPrefs::GetInt("Low", 1, 0, 99)); }, "1",
       "holds -5, but the game reads it as a whole number from 0 to 99; playing with 1"},
      {"Name", [] { return PlayerPrefs::GetString("Name", "anon"); }, "anon",
       "holds 42, but the game reads it as text; playing with \"anon\""},
      {"Good", [] { return std::to_string(PlayerPrefs::GetInt("Good", 0, 0, 99)); }, "12", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    log_.Clear();
    EXPECT_EQ(c.read(), c.answer);
    EXPECT_EQ(c.read(), c.answer);
    // Good ends here, before the writes below, so its 12 is still in the file at the end.
    if (!*c.says) {
      EXPECT_FALSE(log_.HasErrors());
      continue;
    }
    ASSERT_EQ(log_.lines().size(), 1u) << "said once however often it is read";
    EXPECT_NE(log_.lines()[0].text.find(std::string("PlayerPrefs: saved \"") + c.key + "\" in " +
                                        file_.string() + " " + c.says),
              std::string::npos)
        << log_.lines()[0].text;
    // The game plays on with what it writes, in memory; the file keeps the value.
    log_.Clear();
    // Two writes, but one message: the comparison below covers the whole log, so a second line
    // would fail it. Reads must still give the latest value, 8.
    PlayerPrefs::SetInt(c.key, 4);
    PlayerPrefs::SetInt(c.key, 8);
    EXPECT_EQ(PlayerPrefs::GetInt(c.key), 8);
    EXPECT_EQ(log_.texts(),
              std::vector<std::string>{std::string("PlayerPrefs: \"") + c.key +
                                       "\" is not saved this run, so that " + file_.string() +
                                       " keeps the value it holds for mending"});
    // A deletion is held back from the file as well: after reopening, all five rows are still
    // there.
    PlayerPrefs::DeleteKey(c.key);
  }
  PlayerPrefs::Close();
  ASSERT_TRUE(PlayerPrefs::Open(file_));
  EXPECT_EQ(PlayerPrefs::All(), (Pairs{{"Big", "3000000000"},
                                       {"Diamonds", "lots"},
                                       {"Good", "12"},
                                       {"Low", "-5"},
                                       {"Name", "42"}}));
  // The developer reset clears everything, held keys included.
  PlayerPrefs::GetInt("Diamonds");
  // The read just before finds the unusable text again, so Diamonds is a held key when everything
  // is deleted. That the 5 written next is in the file after reopening shows the hold has ended.
  PlayerPrefs::DeleteAll();
  PlayerPrefs::SetInt("Diamonds", 5);
  PlayerPrefs::Close();
  ASSERT_TRUE(PlayerPrefs::Open(file_));
  EXPECT_EQ(PlayerPrefs::All(), (Pairs{{"Diamonds", "5"}}));
}

TEST_F(PlayerPrefsTest, DeleteKeyAndDeleteAllReachTheFile) {
  ASSERT_TRUE(PlayerPrefs::Open(file_));
  PlayerPrefs::SetInt("myBody", 1);
  PlayerPrefs::SetInt("myWheels", 1);
  PlayerPrefs::SetString("PlayerName", "Ada");
  PlayerPrefs::DeleteKey("myBody");
  // Deleting an absent key is no error; the log is still without errors at the end.
  PlayerPrefs::DeleteKey("neverWritten");
  EXPECT_FALSE(PlayerPrefs::HasKey("myBody"));
  EXPECT_EQ(PlayerPrefs::GetInt("myBody", 5), 5);
  PlayerPrefs::Close();

  ASSERT_TRUE(PlayerPrefs::Open(file_));
  EXPECT_FALSE(PlayerPrefs::HasKey("myBody"));
  EXPECT_TRUE(PlayerPrefs::HasKey("myWheels"));
  EXPECT_TRUE(PlayerPrefs::HasKey("PlayerName"));
  PlayerPrefs::DeleteAll();
  EXPECT_TRUE(PlayerPrefs::All().empty());
  PlayerPrefs::SetInt("BodySelected", 1);  // the developer reset writes right after deleting
  PlayerPrefs::Close();

  ASSERT_TRUE(PlayerPrefs::Open(file_));
  EXPECT_EQ(PlayerPrefs::All(), (Pairs{{"BodySelected", "1"}}));
  EXPECT_FALSE(log_.HasErrors());
}

TEST_F(PlayerPrefsTest, KeysAndValuesAreStoredLiterally) {
  // The texts try SQL quoting, parameter markers, LIKE wildcards, the empty string, multi-byte
  // characters and a long key. The zero byte needs the explicit length 3 + 1 + 6 = 10, as a plain
  // literal would end there. "nul" beside it catches a key cut at that byte, and "NUL" a
  // comparison that ignores case.
  const std::vector<std::string> texts = {
      "'; DROP TABLE prefs; --",
      "Robert\"); DELETE FROM prefs WHERE (\"1\"=\"1",
      "?1 ?2 :name @x $y",
      "%_*",
      "",
      "émoji 🤖 ключ",
      std::string("nul\0inside", 10),
      "nul",
      "NUL",
      std::string(5000, 'k'),
  };
  ASSERT_TRUE(PlayerPrefs::Open(file_));
  for (size_t i = 0; i < texts.size(); ++i) {
    // Mirrored indexes make each text serve once as a key and once as a value: of the ten, key 0
    // gets text 9 and key 9 gets text 0.
    PlayerPrefs::SetString(texts[i], texts[texts.size() - 1 - i]);
    // The prefix keeps these apart from the string keys, since a key holds one type and SetInt on
    // the same key would replace the string.
    PlayerPrefs::SetInt("int:" + texts[i], static_cast<int>(i));
  }
  PlayerPrefs::Close();

  ASSERT_TRUE(PlayerPrefs::Open(file_));
  // 20 rows: two keys taken for the same one would lower the count.
  EXPECT_EQ(PlayerPrefs::All().size(), 2 * texts.size());
  for (size_t i = 0; i < texts.size(); ++i) {
    SCOPED_TRACE(texts[i]);
    // The fallback "absent" tells a stored empty string from a missing key.
    EXPECT_EQ(PlayerPrefs::GetString(texts[i], "absent"), texts[texts.size() - 1 - i]);
    EXPECT_EQ(PlayerPrefs::GetInt("int:" + texts[i], -1), static_cast<int>(i));
  }
  EXPECT_FALSE(log_.HasErrors());
}

TEST_F(PlayerPrefsTest, WithoutAFileValuesLiveInMemoryUntilOpen) {
  EXPECT_FALSE(PlayerPrefs::isOpen());
  EXPECT_EQ(PlayerPrefs::GetInt("Diamonds", 500), 500);
  PlayerPrefs::SetInt("Diamonds", 12);
  PlayerPrefs::SetString("PlayerName", "Tool");
  EXPECT_EQ(PlayerPrefs::GetInt("Diamonds"), 12);
  EXPECT_EQ(PlayerPrefs::All(), (Pairs{{"Diamonds", "12"}, {"PlayerName", "Tool"}}));

  ASSERT_TRUE(PlayerPrefs::Open(file_));
  EXPECT_TRUE(PlayerPrefs::All().empty()) << "Open loads the file's contents, nothing else";

  // A folder that does not exist: logged, and the store still works in memory.
  log_.Clear();
  const fs::path missing = dir_.path() / "no-such-folder" / "prefs.sqlite";
  EXPECT_FALSE(PlayerPrefs::Open(missing));
  EXPECT_TRUE(log_.HasErrors());
  EXPECT_TRUE(log_.Contains(missing.string()));
  PlayerPrefs::SetInt("Diamonds", 3);
  EXPECT_EQ(PlayerPrefs::GetInt("Diamonds"), 3);
  // Open must not create the missing folder on its own.
  EXPECT_FALSE(fs::exists(missing.parent_path()));
}

TEST_F(PlayerPrefsTest, AnEmptyFileIsAFreshStore) {
  // SQLite takes a file of zero length for an empty database, so this counts as a new store and is
  // not moved aside.
  WriteBytes(file_, "");
  ASSERT_TRUE(PlayerPrefs::Open(file_));
  EXPECT_TRUE(Damaged().empty());
  EXPECT_FALSE(log_.HasErrors());
  PlayerPrefs::SetInt("isFirstTime", 1);
  PlayerPrefs::Close();
  ASSERT_TRUE(PlayerPrefs::Open(file_));
  EXPECT_EQ(PlayerPrefs::GetInt("isFirstTime"), 1);
}

struct DamageCase {
  // Becomes the last part of the test's name, so it must be unique and made of letters, digits or
  // underscores.
  const char* name;
  std::function<void(const fs::path&)> damage;
};

// gtest finds this by argument-dependent lookup and prints the name instead of the bytes of the
// struct.
void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }

// Adds the parameter to the folder, file and log of PlayerPrefsTest, which itself stays usable
// with TEST_F.
class PlayerPrefsDamageTest : public PlayerPrefsTest,
                              public ::testing::WithParamInterface<DamageCase> {
 public:
  void Damage() { GetParam().damage(file_); }
};

const DamageCase kDamageCases[] = {
    {"RandomBytes",
     [](const fs::path& f) {
       // A fixed seed, so each run writes the same 4096 bytes.
       std::mt19937 rng(7);
       std::string bytes(4096, '\0');
       for (char& c : bytes) c = static_cast<char>(rng());
       WriteBytes(f, bytes);
     }},
    {"TruncatedStore",
     [](const fs::path& f) {
       MakeRealStore(f);
       const std::string bytes = ReadFile(f);
       WriteBytes(f, bytes.substr(0, bytes.size() / 2));
     }},
    {"ScribbledSchemaPage",
     [](const fs::path& f) {
       MakeRealStore(f);
       std::string bytes = ReadFile(f);
       // Starts after SQLite's 100-byte file header, which stays readable; the rest of the first
       // page, where the schema is stored, is overwritten.
       for (size_t i = 100; i < 4096 && i < bytes.size(); ++i) bytes[i] = '\x5a';
       WriteBytes(f, bytes);
     }},
    {"ScribbledDataPages",
     [](const fs::path& f) {
       MakeRealStore(f);
       std::string bytes = ReadFile(f);
       // Leaves the first 3 * 4096 = 12288 bytes alone, header and schema page included, and then
       // overwrites every seventh byte.
       for (size_t i = 3 * 4096; i < bytes.size(); i += 7) bytes[i] = '\x5a';
       WriteBytes(f, bytes);
     }},
    {"FreelistCountWrong",  // rows still read fine; only the quick check notices
     [](const fs::path& f) {
       MakeRealStore(f);
       std::string bytes = ReadFile(f);
       // Byte 39 is the lowest of the four, so a count of 0 becomes 5.
       bytes[39] = 5;  // the header's big-endian free page count at offset 36
       WriteBytes(f, bytes);
     }},
    {"ForeignDatabase",
     [](const fs::path& f) {
       // A sound SQLite file that belongs to something else: it has no prefs table at all.
       Exec(f,
            "CREATE TABLE scores (name TEXT, points INTEGER); INSERT INTO scores VALUES ('a', 1)");
     }},
    {"ForeignTableNamedPrefs",
     [](const fs::path& f) {
       // The table name matches, but there are two columns where the store's own rows have three,
       // so looking for the name alone would not tell them apart.
       Exec(f,
            "CREATE TABLE prefs (key TEXT PRIMARY KEY, value TEXT); "
            "INSERT INTO prefs VALUES ('Diamonds', '999999')");
     }},
    {"NewerSchemaVersion",
     [](const fs::path& f) {
       MakeRealStore(f);
       // Table and rows stay intact; the version number alone must make Open turn the file down.
       Exec(f, "PRAGMA user_version = 2");
     }},
    {"ExtraTrigger",
     [](const fs::path& f) {
       MakeRealStore(f);
       // With this trigger the file still opens and reads well, but each insert would empty the
       // table.
       Exec(f, "CREATE TRIGGER wipe AFTER INSERT ON prefs BEGIN DELETE FROM prefs; END");
     }},
    {"DirectoryInTheWay", [](const fs::path& f) { fs::create_directory(f); }},
};

TEST_P(PlayerPrefsDamageTest, IsMovedAsideKeptLoggedAndReplacedByAFreshStore) {
  Damage();
  const bool directory = fs::is_directory(file_);
  // A directory has no bytes to compare, so for that case only the kind of the moved entry is
  // checked.
  const std::string original = directory ? "" : ReadFile(file_);
  // Drops whatever was logged while the damage was made, so the single line expected below comes
  // from Open.
  log_.Clear();

  ASSERT_TRUE(PlayerPrefs::Open(file_));
  const auto moved = Damaged();
  ASSERT_EQ(moved.size(), 1u);
  if (directory) {
    EXPECT_TRUE(fs::is_directory(moved[0]));
  } else {
    EXPECT_EQ(ReadFile(moved[0]), original) << "the damaged file must be kept as it was";
  }
  ASSERT_EQ(log_.lines().size(), 1u);
  const auto& line = log_.lines()[0];
  EXPECT_EQ(line.type, LogType::Error);
  EXPECT_EQ(line.text.find('\n'), std::string::npos) << "one message, one line: " << line.text;
  // The trailing space matters: the moved copy's path begins with the same text but goes on with
  // ".damaged-", so without the space it would match too.
  EXPECT_NE(line.text.find(file_.string() + " "), std::string::npos) << line.text;
  EXPECT_NE(line.text.find(moved[0].string()), std::string::npos) << line.text;
  EXPECT_NE(line.text.find("fresh progress"), std::string::npos) << line.text;

  EXPECT_TRUE(PlayerPrefs::All().empty()) << "the game starts as on a new device";
  PlayerPrefs::SetInt("isFirstTime", 1);
  PlayerPrefs::Close();
  ASSERT_TRUE(PlayerPrefs::Open(file_));
  EXPECT_EQ(PlayerPrefs::All(), (Pairs{{"isFirstTime", "1"}}));
  // Still the one line from the first Open: the fresh store is accepted without another message.
  EXPECT_EQ(log_.lines().size(), 1u);
}

// The last argument names each test after its damage, as in
// IsMovedAsideKeptLoggedAndReplacedByAFreshStore/RandomBytes.
INSTANTIATE_TEST_SUITE_P(Files, PlayerPrefsDamageTest, ::testing::ValuesIn(kDamageCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Two damages within one second get two names: a kept copy is never overwritten.
TEST_F(PlayerPrefsTest, EveryDamagedCopyIsKept) {
  WriteBytes(file_, "first damaged file, not a database");
  ASSERT_TRUE(PlayerPrefs::Open(file_));
  PlayerPrefs::Close();
  WriteBytes(file_, "second damaged file, not a database");
  ASSERT_TRUE(PlayerPrefs::Open(file_));

  const auto moved = Damaged();
  ASSERT_EQ(moved.size(), 2u);
  std::vector<std::string> contents = {ReadFile(moved[0]), ReadFile(moved[1])};
  // Sorted by content, so the test does not depend on which copy got which name.
  std::sort(contents.begin(), contents.end());
  EXPECT_EQ(contents, (std::vector<std::string>{"first damaged file, not a database",
                                                "second damaged file, not a database"}));
}

// Another process holding the lock is not damage: at Open the file stays where it is and the run
// goes on in memory; a write that cannot get the lock is logged and lasts for the run only.
// Another process holding the write lock: a frame's save does not wait for it, keeps the
// changes and a later save writes them; the file is never taken for damaged.
TEST_F(PlayerPrefsTest, ALockHeldByAnotherProcessDelaysSavingAndIsNotDamage) {
  ASSERT_TRUE(PlayerPrefs::Open(file_));
  PlayerPrefs::SetInt("Diamonds", 640);
  ASSERT_TRUE(PlayerPrefs::Save());

  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(file_.c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  PlayerPrefs::SetInt("Diamonds", 650);
  PlayerPrefs::SetInt("BodyUnlocked2", 1);
  EXPECT_FALSE(PlayerPrefs::Save());
  EXPECT_FALSE(PlayerPrefs::Save());
  EXPECT_EQ(PlayerPrefs::GetInt("Diamonds"), 650);
  EXPECT_TRUE(log_.Contains("could not save progress to " + file_.string()));
  EXPECT_EQ(log_.lines().size(), 1u) << "said once";
  EXPECT_EQ(Saved(), (Pairs{{"Diamonds", "640"}}));
  sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(other);

  EXPECT_TRUE(PlayerPrefs::Save());
  EXPECT_EQ(Saved(), (Pairs{{"BodyUnlocked2", "1"}, {"Diamonds", "650"}}));
  EXPECT_TRUE(Damaged().empty());
}

// A full disk: a frame's changes are kept whole, saved together once space returns, and lost
// neither in part nor by a reopen in between.
TEST_F(PlayerPrefsTest, ChangesTheDiskCannotTakeAreKeptWholeAndSavedWhenSpaceReturns) {
  ASSERT_TRUE(PlayerPrefs::Open(file_));
  PlayerPrefs::SetInt("Diamonds", 500);
  ASSERT_TRUE(PlayerPrefs::Save());
  {
    test::DiskFull full;
    PlayerPrefs::SetInt("Diamonds", 110);  // a purchase: the price paid, the part owned
    PlayerPrefs::SetInt("BodyUnlocked2", 1);
    for (int frame = 0; frame < 3; ++frame) EXPECT_FALSE(PlayerPrefs::Save());
    EXPECT_EQ(Saved(), (Pairs{{"Diamonds", "500"}})) << "nothing half saved";
    PlayerPrefs::SetString("PlayerName", "Ada");  // a later frame's change joins them
    EXPECT_FALSE(PlayerPrefs::Save());
  }
  EXPECT_TRUE(log_.Contains("could not save progress to " + file_.string()));
  EXPECT_TRUE(PlayerPrefs::Save());
  EXPECT_TRUE(log_.Contains(" could not be written is saved now"));
  EXPECT_EQ(Saved(), (Pairs{{"BodyUnlocked2", "1"}, {"Diamonds", "110"}, {"PlayerName", "Ada"}}));
}

}  // namespace
}  // namespace ra
