// Which sounds each recent step started, so that a step simulated again after a correction
// starts only the sounds it had not started before, and the sounds that only a wrong
// prediction started can be stopped once the correction is over.
#pragma once

#include <array>
#include <cstdint>

class SoundLedger {
  public:
    void beginStep(uint32_t step, bool again);
    // Asked for each sound the step starts; false when it was started before for this step.
    bool admit(int sound);
    void correctionStarted();
    // The sounds (bit n for sound n) that steps started before the correction and that no
    // step simulated again asked for.
    uint32_t correctionEnded();

  private:
    static constexpr uint32_t STEPS = 32;
    struct Entry {
        uint32_t step = UINT32_MAX;
        uint32_t sounds = 0;
    };
    void closeStep();

    std::array<Entry, STEPS> entries_{};
    uint32_t step_ = 0;
    bool again_ = false;
    uint32_t before_ = 0;    // what the step started when first simulated
    uint32_t unmatched_ = 0; // started before, not asked for again
    uint32_t asked_ = 0;     // asked for by the steps simulated again
};
