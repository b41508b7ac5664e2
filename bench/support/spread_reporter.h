#pragma once
// A console reporter that ends the run with the spread of every figure over the repetitions:
// min / median / max of the real time and of each counter, one line per benchmark, and ratios
// between two figures of the same run (a row beside its reference). Use with
// ->Repetitions(3) (or more) on each benchmark.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace vaq::bench {

class spread_reporter : public benchmark::ConsoleReporter {
 public:
  // A figure: a benchmark's name (as printed, without "/repeats:N") and "time" or a counter.
  struct figure {
    std::string benchmark;
    std::string value = "time";
  };
  struct ratio {
    std::string label;
    figure top;
    figure bottom;
  };

  void add_ratio(std::string label, figure top, figure bottom) {
    m_ratios.push_back({std::move(label), std::move(top), std::move(bottom)});
  }

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const auto& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
      auto& values = m_values[base_name(run)];
      values["time"].push_back(run.GetAdjustedRealTime());
      m_units[base_name(run)] = benchmark::GetTimeUnitString(run.time_unit);
      for (const auto& [name, counter] : run.counters) values[name].push_back(counter.value);
    }
    ConsoleReporter::ReportRuns(runs);
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\nmin / median / max over the repetitions\n");
    for (auto& [name, values] : m_values) {
      for (auto& [value, list] : values) {
        const auto [lo, mid, hi] = spread(list);
        const std::string unit = value == "time" ? " " + m_units[name] : "";
        std::printf("  %-58s %-22s %10.3f / %10.3f / %10.3f%s\n", name.c_str(), value.c_str(), lo, mid, hi,
                    unit.c_str());
      }
    }
    for (const auto& r : m_ratios) {
      auto* top = find(r.top);
      auto* bottom = find(r.bottom);
      if (!top || !bottom || top->size() != bottom->size()) continue;
      // Pairs from the same repetition, so both met the same machine load.
      std::vector<double> ratios;
      for (std::size_t i = 0; i < top->size(); ++i)
        if ((*bottom)[i] != 0) ratios.push_back((*top)[i] / (*bottom)[i]);
      const auto [lo, mid, hi] = spread(ratios);
      std::printf("  ratio %-52s %10.3f / %10.3f / %10.3f\n", r.label.c_str(), lo, mid, hi);
    }
  }

 private:
  static std::string base_name(const Run& run) {
    std::string name = run.benchmark_name();
    const auto repeats = name.find("/repeats:");
    return repeats == std::string::npos ? name : name.substr(0, repeats);
  }
  static std::tuple<double, double, double> spread(std::vector<double> list) {
    if (list.empty()) return {0, 0, 0};
    std::sort(list.begin(), list.end());
    const std::size_t n = list.size();
    const double median = n % 2 ? list[n / 2] : (list[n / 2 - 1] + list[n / 2]) / 2;
    return {list.front(), median, list.back()};
  }
  const std::vector<double>* find(const figure& f) const {
    const auto b = m_values.find(f.benchmark);
    if (b == m_values.end()) return nullptr;
    const auto v = b->second.find(f.value);
    return v == b->second.end() ? nullptr : &v->second;
  }

  std::map<std::string, std::map<std::string, std::vector<double>>> m_values;
  std::map<std::string, std::string> m_units;
  std::vector<ratio> m_ratios;
};

// Runs every registered benchmark with the reporter; for a program's main().
inline int run_with_spread(int argc, char** argv, spread_reporter& reporter) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}

}  // namespace vaq::bench
