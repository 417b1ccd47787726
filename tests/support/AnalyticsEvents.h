#pragma once
// What the game reported to analytics in this test: the events Analytics wrote to the data
// folder (one JSON object a line), oldest first.

#include <nlohmann/json.hpp>
#include <string_view>
#include <vector>

namespace ra::test {

// All events, or with `event` only those of that kind ("progression", "resource"); none
// before the first is written.
std::vector<nlohmann::json> AnalyticsEvents(std::string_view event = {});

}  // namespace ra::test
