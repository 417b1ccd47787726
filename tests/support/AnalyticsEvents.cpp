/*
 * Reads the whole log again on each call, so later events show up in later calls; a missing file
 * gives an empty list, a malformed line throws.
 */
#include "support/AnalyticsEvents.h"

#include <fstream>
#include <string>

#include "platform/engine/Application.h"

namespace ra::test {

std::vector<nlohmann::json> AnalyticsEvents(std::string_view event) {
  std::vector<nlohmann::json> out;
  std::ifstream in(Application::persistentDataPath() / "analytics.jsonl");
  for (std::string line; std::getline(in, line);) {
    nlohmann::json j = nlohmann::json::parse(line);
    if (event.empty() || j["event"] == event) out.push_back(std::move(j));
  }
  return out;
}

}  // namespace ra::test
