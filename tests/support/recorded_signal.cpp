/*
 * Checks recorded sound against a known signal in two stages. One channel is taken out of the
 * interleaved samples and the signal is slid along it to find the best match; the energy of that
 * stretch is then compared with the signal's own. Correlation ignores loudness, so the level needs
 * the second check.
 */
#include "tests/support/recorded_signal.h"

#include <gtest/gtest.h>

#include <cmath>

std::vector<float> channelOf(const testing_sound::RecordedOutput& output, unsigned channel) {
    std::vector<float> samples;
    // With 2 channels, channel 1 takes samples 1, 3, 5 and so on; channels must be above 0 for the
    // loop to advance.
    for (size_t i = channel; i < output.samples.size(); i += output.channels)
        samples.push_back(output.samples[i]);
    return samples;
}

double energyOf(const std::vector<float>& samples, size_t from, size_t to) {
    double energy = 0;
    for (size_t i = from; i < to && i < samples.size(); ++i)
        energy += samples[i] * samples[i];
    return energy;
}

double bestCorrelation(const std::vector<float>& recorded, const std::vector<float>& signal,
                       size_t* start) {
    double best = 0;
    double signalEnergy = energyOf(signal, 0, signal.size());
    // Only lags that hold the whole signal count. If recorded is shorter, the result is 0 and
    // start keeps the caller's value.
    for (size_t lag = 0; lag + signal.size() <= recorded.size(); ++lag) {
        double dot = 0;
        for (size_t i = 0; i < signal.size(); ++i)
            dot += recorded[lag + i] * signal[i];
        double energy = energyOf(recorded, lag, lag + signal.size());
        double correlation = energy > 0 ? dot / std::sqrt(energy * signalEnergy) : 0;
        if (correlation > best) {
            best = correlation;
            *start = lag;
        }
    }
    return best;
}

void expectToneOnBothChannelsAtItsLevel(const testing_sound::RecordedOutput& output,
                                        const std::vector<float>& tone) {
    const double toneEnergy = energyOf(tone, 0, tone.size());
    for (unsigned channel : {0u, 1u}) {
        std::vector<float> recorded = channelOf(output, channel);
        size_t start = 0;
        ASSERT_GT(bestCorrelation(recorded, tone, &start), 0.95) << "channel " << channel;
        // Energy goes with the square of amplitude, hence 10 and not 20: half the amplitude gives
        // about -6 dB.
        double decibels =
            10 * std::log10(energyOf(recorded, start, start + tone.size()) / toneEnergy);
        EXPECT_NEAR(decibels, 0, 0.3) << "channel " << channel;
    }
}
