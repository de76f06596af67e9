// The benchmarks' reporter: the console output as usual, and each benchmark's
// time per iteration kept for the summary its program prints after it.
#pragma once

#include <benchmark/benchmark.h>

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace bench {

class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  // summary is called once every benchmark has run, after the console's own end.
  explicit SummaryReporter(std::function<void(const SummaryReporter&)> summary) : summary_(std::move(summary)) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      // With repetitions the median stands for the benchmark, else its one run.
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (run.run_type == Run::RT_Aggregate ? !median : run.iterations == 0) continue;
      const std::string name = run.run_name.str();
      if (!median && times_.count(name)) continue;
      const double unit = benchmark::GetTimeUnitMultiplier(run.time_unit);
      times_[name] = {run.GetAdjustedRealTime() / unit, run.GetAdjustedCPUTime() / unit};
    }
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    summary_(*this);
  }

  // Seconds per iteration, by the wall clock and by the CPU; 0 for a benchmark
  // that did not run.
  double RealSeconds(const std::string& name) const { return Find(name).first; }
  double CpuSeconds(const std::string& name) const { return Find(name).second; }
  bool Ran(const std::string& name) const { return times_.count(name) != 0; }

 private:
  std::pair<double, double> Find(const std::string& name) const {
    auto found = times_.find(name);
    return found == times_.end() ? std::pair<double, double>{0.0, 0.0} : found->second;
  }
  std::map<std::string, std::pair<double, double>> times_;  // real and CPU seconds per iteration
  std::function<void(const SummaryReporter&)> summary_;
};

// A benchmark program's main: runs the benchmarks asked for, then the summary.
inline int RunWithSummary(int argc, char** argv, std::function<void(const SummaryReporter&)> summary) {
  benchmark::Initialize(&argc, argv);
  SummaryReporter reporter(std::move(summary));
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}

}  // namespace bench
