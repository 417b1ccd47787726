/*
 * Opens the file read-only with SQLite, so a missing one fails the test instead of being created,
 * and copies the rows of prefs out in key order.
 */
#include "support/SavedFile.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace ra::test {

std::vector<std::pair<std::string, std::string>> SavedIn(const std::filesystem::path& file) {
  std::vector<std::pair<std::string, std::string>> out;
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK) << file;
  const int rc = sqlite3_exec(
      db, "SELECT key, value FROM prefs ORDER BY key",
      [](void* to, int, char** values, char**) {
        // SQLite's strings last only for this callback, so the pair copies them.
        static_cast<decltype(out)*>(to)->emplace_back(values[0], values[1]);
        return 0;
      },
      &out, nullptr);
  EXPECT_EQ(rc, SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
  return out;
}

}  // namespace ra::test
