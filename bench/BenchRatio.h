#pragma once
// Runs registered Google Benchmark cases and remembers each one's time per iteration, so a
// benchmark program can end with one line comparing two cases measured in the same run.

#include <benchmark/benchmark.h>

#include <map>
#include <string>

namespace ra::bench {

class RecordingReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs)
      if (r.run_type == Run::RT_Iteration && r.iterations > 0)
        seconds[r.benchmark_name()] = r.GetAdjustedRealTime() /
                                      benchmark::GetTimeUnitMultiplier(r.time_unit);
    ConsoleReporter::ReportRuns(runs);
  }
  // Seconds per iteration by benchmark name.
  std::map<std::string, double> seconds;
};

// Initialises the library, runs everything, and returns the recorded times.
inline std::map<std::string, double> RunAll(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RecordingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return reporter.seconds;
}

}  // namespace ra::bench
