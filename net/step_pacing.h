// Keeps two sides at one pace. Each side estimates how many steps it runs ahead of the
// other and tells it; the side ahead by a step or more (half the difference of the two
// estimates, averaged) waits a single frame now and then until they are level.
#pragma once

#include <array>
#include <cstdint>

class StepPacing {
  public:
    // Once a frame: this side's own estimate and the other side's latest one.
    void observe(int localAhead, int remoteAhead);
    // True when this frame should not advance; then the next waits come no sooner than
    // FRAMES_BETWEEN_WAITS later.
    bool waitThisFrame();

    static constexpr int AVERAGED_FRAMES = 16;
    static constexpr int FRAMES_BETWEEN_WAITS = 8;

  private:
    std::array<int, AVERAGED_FRAMES> differences_{};
    int observed_ = 0;
    int sinceWait_ = FRAMES_BETWEEN_WAITS;
};

// How many steps `localStep` is ahead of the other side's present, estimated from the
// newest step received from it and half the round trip.
int stepsAhead(uint32_t localStep, uint32_t remoteNewestStep, uint32_t roundTripMs,
               uint32_t stepMs);
