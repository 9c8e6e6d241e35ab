/*
 * Keeps each step's sounds as a bit mask in a ring of 32; a step run again is compared only when
 * the next beginStep or correctionEnded closes it.
 */
#include "net/sound_ledger.h"

// Only a step simulated again has anything to compare.
void SoundLedger::closeStep() {
    if (!again_)
        return;
    uint32_t now = entries_[step_ % STEPS].sounds;
    unmatched_ |= before_ & ~now;
    asked_ |= now;
}

void SoundLedger::beginStep(uint32_t step, bool again) {
    closeStep();
    Entry& entry = entries_[step % STEPS];
    // An entry that holds another step counts as empty.
    before_ = again && entry.step == step ? entry.sounds : 0;
    entry = {step, 0};
    step_ = step;
    again_ = again;
}

bool SoundLedger::admit(int sound) {
    if (sound < 0 || sound >= 32)
        return true;
    uint32_t bit = 1u << sound;
    entries_[step_ % STEPS].sounds |= bit;
    return !(again_ && (before_ & bit));
}

void SoundLedger::correctionStarted() {
    unmatched_ = 0;
    asked_ = 0;
}

uint32_t SoundLedger::correctionEnded() {
    closeStep();
    again_ = false;
    // A sound that only moved to another step is left out.
    return unmatched_ & ~asked_;
}
