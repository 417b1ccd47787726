// Analytics events as JSON lines in the player's data folder.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/engine/Application.h"
#include "platform/services/Analytics.h"
#include "support/AnalyticsEvents.h"
#include "support/EngineFixture.h"

namespace ra {
namespace {

using AnalyticsTest = test::EngineFixture;
using test::AnalyticsEvents;

// Initialize writes an event of its own, so the six calls after it make seven lines.
TEST_F(AnalyticsTest, EachEventIsOneLineWithItsFields) {
  Analytics::Initialize();
  Analytics::NewProgressionEvent(Analytics::ProgressionStatus::Start, "7", 240);
  Analytics::NewProgressionEvent(Analytics::ProgressionStatus::Complete, "7", 12);
  Analytics::NewProgressionEvent(Analytics::ProgressionStatus::Fail, "8", 0);
  Analytics::NewResourceEvent(Analytics::ResourceFlowType::Sink, "Diamonds", 150.0f, "Gem", "");
  Analytics::NewResourceEvent(Analytics::ResourceFlowType::Source, "Diamonds", 4.5f, "Gem", "x");
  Analytics::NewAdEvent(Analytics::AdAction::Show, Analytics::AdType::Interstitial, "admob",
                        "unit-1");
  auto lines = AnalyticsEvents();
  ASSERT_EQ(lines.size(), 7u);
  // The time differs from run to run, so only its type is checked. With it erased, whole objects
  // can be compared, and an extra or missing field fails the test.
  for (auto& line : lines) {
    EXPECT_TRUE(line["time"].is_string());
    line.erase("time");
  }
  using J = nlohmann::json;
  EXPECT_EQ(lines[0], J({{"event", "initialize"}}));
  EXPECT_EQ(lines[1],
            J({{"event", "progression"}, {"status", "Start"}, {"name", "7"}, {"score", 240}}));
  EXPECT_EQ(lines[2]["status"], "Complete");
  // A score of 0 must still be written, as must the empty itemId below, rather than being left
  // out.
  EXPECT_EQ(lines[3],
            J({{"event", "progression"}, {"status", "Fail"}, {"name", "8"}, {"score", 0}}));
  EXPECT_EQ(lines[4], J({{"event", "resource"},
                         {"flow", "Sink"},
                         {"currency", "Diamonds"},
                         {"amount", 150.0},
                         {"itemType", "Gem"},
                         {"itemId", ""}}));
  EXPECT_EQ(lines[5]["flow"], "Source");
  // 4.5 is exact in a float, so it equals the double read back; a value such as 0.1f would not.
  EXPECT_EQ(lines[5]["amount"], 4.5);
  EXPECT_EQ(lines[5]["itemId"], "x");
  EXPECT_EQ(lines[6], J({{"event", "ad"},
                         {"action", "Show"},
                         {"adType", "Interstitial"},
                         {"network", "admob"},
                         {"placement", "unit-1"}}));
}

// A plain file stands where the folder should be, so opening analytics.jsonl beneath it fails
// whatever the user's permissions.
TEST_F(AnalyticsTest, AnUnwritableFolderIsReportedOnceAndWritingResumesWhenItWorks) {
  const auto blocked = data_.path() / "not-a-folder";
  std::ofstream(blocked) << "a file where the data folder should be";
  Application::SetDataPath(blocked);
  Analytics::NewProgressionEvent(Analytics::ProgressionStatus::Start, "1", 1);
  Analytics::NewProgressionEvent(Analytics::ProgressionStatus::Start, "1", 1);
  // Counts only log lines that name the events file, so unrelated messages do not matter. Two
  // failed writes must leave one report.
  const auto reports = std::count_if(log_.lines().begin(), log_.lines().end(), [&](auto& l) {
    return l.text.find((blocked / "analytics.jsonl").string()) != std::string::npos;
  });
  EXPECT_EQ(reports, 1);
  Application::SetDataPath(data_.path());
  Analytics::NewProgressionEvent(Analytics::ProgressionStatus::Fail, "1", 1);
  // Only the Fail event is there: the two that could not be written are dropped, not kept for
  // later.
  ASSERT_EQ(AnalyticsEvents().size(), 1u);
  EXPECT_EQ(AnalyticsEvents()[0]["status"], "Fail");
}

}  // namespace
}  // namespace ra
