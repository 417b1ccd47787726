#pragma once
// Runs registered Google Benchmark cases and remembers each one's time per iteration, so a
// benchmark program can end with one line comparing two cases measured in the same run.

#include <benchmark/benchmark.h>

#include <map>
#include <string>

namespace ra::bench {

// Which time a case is judged by: the wall clock, or the CPU time of the process (single-
// threaded work on a loaded machine, where the wall clock also counts other programs' turns).
enum class Clock { kWall, kCpu };

class RecordingReporter : public benchmark::ConsoleReporter {
 public:
  explicit RecordingReporter(Clock clock) : clock_(clock) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs)
      if (r.run_type == Run::RT_Iteration && r.iterations > 0)
        seconds[r.benchmark_name()] =
            (clock_ == Clock::kCpu ? r.GetAdjustedCPUTime() : r.GetAdjustedRealTime()) /
            benchmark::GetTimeUnitMultiplier(r.time_unit);
    ConsoleReporter::ReportRuns(runs);
  }
  // Seconds per iteration by benchmark name.
  std::map<std::string, double> seconds;

 private:
  Clock clock_;
};

// Initialises the library, runs everything, and returns the recorded times.
inline std::map<std::string, double> RunAll(int argc, char** argv, Clock clock = Clock::kWall) {
  benchmark::Initialize(&argc, argv);
  RecordingReporter reporter(clock);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return reporter.seconds;
}

}  // namespace ra::bench
