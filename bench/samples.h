// Per-iteration timings of one case, and the figures drawn from them.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

class Samples {
  public:
    void add(double seconds) { seconds_.push_back(seconds); }
    size_t size() const { return seconds_.size(); }
    double mean() const;
    // The mean of the samples left when the given fraction is taken off each end.
    double trimmedMean(double fraction) const;
    // The value below which the given fraction of the samples lie (0.5: the median).
    double quantile(double fraction) const;

  private:
    std::vector<double> seconds_;
};

// Times one call of work and hands the time to the benchmark as the iteration's own.
template <class Work> double timed(benchmark::State& state, Work&& work) {
    auto start = std::chrono::steady_clock::now();
    work();
    std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    state.SetIterationTime(elapsed.count());
    return elapsed.count();
}
