// The throwaway PostgreSQL cluster goes with the test program that made it, also when that
// program dies without running a destructor: a postmaster left behind holds its port, its
// memory and its folder until someone kills it by hand.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "ServerProcess.h"
#include "support/PipedProcess.h"
#include "support/TempDir.h"

namespace ra::test {
namespace {

constexpr const char* kFolderVariable = "RA_TEST_ABORTING_CLUSTER_FOLDER";

// Run only as the child of the test below: starts a cluster in the folder it is given, says
// the postmaster's pid and aborts, as a failed assertion or a crash would end it.
TEST(PostgresClusterTest, DISABLED_StartsAClusterAndAborts) {
  const char* folder = std::getenv(kFolderVariable);
  if (!folder) GTEST_SKIP() << "the child of ACrashedTestProgramLeavesNoPostmasterBehind";
  PostgresCluster cluster(folder);
  if (!cluster.available()) GTEST_SKIP() << cluster.why();
  std::printf("postmaster %d\n", static_cast<int>(cluster.postmaster()));
  std::fflush(stdout);
  std::abort();
}

TEST(PostgresClusterTest, ACrashedTestProgramLeavesNoPostmasterBehind) {
  TempDir dir;
  PipedProcess child({"/usr/bin/env", std::string(kFolderVariable) + "=" + dir.path().string(),
                      std::filesystem::read_symlink("/proc/self/exe").string(),
                      "--gtest_also_run_disabled_tests",
                      "--gtest_filter=PostgresClusterTest.DISABLED_StartsAClusterAndAborts"});
  const std::string line = child.WaitForLine("postmaster ", 0, std::chrono::seconds(60));
  if (line.empty()) {
    const std::string output = child.output();
    if (output.find("[  SKIPPED ]") != std::string::npos) GTEST_SKIP() << output;
    FAIL() << "the child test program started no cluster:\n" << output;
  }
  const pid_t postmaster = std::stoi(line.substr(line.find(' ') + 1));
  ASSERT_TRUE(PostmasterAlive(postmaster));
  child.Stop();  // it has aborted, or does so now: either way no destructor ran

  bool gone = false;
  for (int i = 0; i < 1000 && !gone; ++i) {
    gone = !PostmasterAlive(postmaster);
    if (!gone) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (!gone) kill(postmaster, SIGQUIT);  // leave nothing running, also when this fails
  EXPECT_TRUE(gone) << "the postmaster (pid " << postmaster
                    << ") outlived the test program that started it";
}

}  // namespace
}  // namespace ra::test
