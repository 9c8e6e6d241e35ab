#include "bot/adaptive_level.h"

#include <algorithm>

namespace {

// How far one round's outcome and each round of lead move the level along the scale.
constexpr float PER_OUTCOME = 0.15f;
constexpr float PER_LEAD = 0.1f;

} // namespace

void AdaptiveLevel::followScore(int computerWins, int otherWins) {
    int outcome = (computerWins - lastComputerWins) - (otherWins - lastOtherWins);
    lastComputerWins = computerWins;
    lastOtherWins = otherWins;
    float lead = static_cast<float>(computerWins - otherWins);
    at = std::clamp(at - PER_OUTCOME * static_cast<float>(outcome) - PER_LEAD * lead, 0.0f, 1.0f);
}
