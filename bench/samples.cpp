/*
 * Works out the figures from the collected times. Without samples each is 0, and sorting is done
 * on a copy.
 */
#include "bench/samples.h"

#include <algorithm>
#include <numeric>

double Samples::mean() const {
    if (seconds_.empty())
        return 0;
    return std::accumulate(seconds_.begin(), seconds_.end(), 0.0) / double(seconds_.size());
}

double Samples::trimmedMean(double fraction) const {
    if (seconds_.empty())
        return 0;
    std::vector<double> sorted = seconds_;
    std::sort(sorted.begin(), sorted.end());
    // The cap leaves at least one sample: four samples at 0.5 lose one from each end, not two.
    size_t cut = std::min(size_t(fraction * double(sorted.size())), (sorted.size() - 1) / 2);
    return std::accumulate(sorted.begin() + cut, sorted.end() - cut, 0.0) /
           double(sorted.size() - 2 * cut);
}

double Samples::quantile(double fraction) const {
    if (seconds_.empty())
        return 0;
    std::vector<double> sorted = seconds_;
    std::sort(sorted.begin(), sorted.end());
    // Falls between neighbours: 0.9 of six samples gives 4.5, halfway from the fifth to the sixth.
    double at = fraction * double(sorted.size() - 1);
    size_t below = size_t(at);
    size_t above = std::min(below + 1, sorted.size() - 1);
    return sorted[below] + (sorted[above] - sorted[below]) * (at - double(below));
}
