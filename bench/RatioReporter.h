// The benchmarks' main: the console table as usual, then each listed pair's ratio (yardstick time /
// our time; above 1, ours is faster), from each benchmark's real time per iteration (the median when
// repetitions are asked for).
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

struct BenchRatio {
  const char* what;
  const char* ours;
  const char* yardstick;
  double target;  // 0: no target, the ratio is only reported
};

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  explicit RatioReporter(std::vector<BenchRatio> ratios) : m_ratios(std::move(ratios)) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (run.run_type == Run::RT_Iteration || median) m_times[run.run_name.function_name] = run.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }

  void printRatios() const {
    std::printf("\nRatios (yardstick time / our time; above 1: ours is faster)\n");
    for (const BenchRatio& r : m_ratios) {
      auto ours = m_times.find(r.ours);
      auto yardstick = m_times.find(r.yardstick);
      if (ours == m_times.end() || yardstick == m_times.end() || ours->second <= 0) continue;
      const double ratio = yardstick->second / ours->second;
      if (r.target > 0)
        std::printf("  %-52s %6.2fx  (target >= %.1fx: %s)\n", r.what, ratio, r.target,
                    ratio >= r.target ? "met" : "MISSED");
      else
        std::printf("  %-52s %6.2fx\n", r.what, ratio);
    }
  }

 private:
  std::vector<BenchRatio> m_ratios;
  std::map<std::string, double> m_times;
};

inline int runBenchmarksWithRatios(int argc, char** argv, std::vector<BenchRatio> ratios) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter(std::move(ratios));
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.printRatios();
  benchmark::Shutdown();
  return 0;
}
