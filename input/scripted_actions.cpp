#include "input/scripted_actions.h"

#include <iterator>

#include "input/step_input.h"

namespace {

// Held for a stretch of steps each, a different stretch for each player.
constexpr uint8_t SCRIPT[] = {
    ACTION_FORWARD,
    ACTION_FORWARD | ACTION_TURN_LEFT,
    ACTION_TURRET_RIGHT | ACTION_FIRE,
    0,
    ACTION_BACKWARD | ACTION_TURN_RIGHT,
    ACTION_FIRE,
    ACTION_TURRET_LEFT,
    ACTION_CENTRE | ACTION_FORWARD,
    ACTION_BACKWARD,
    ACTION_TURN_RIGHT | ACTION_FIRE,
};

} // namespace

uint8_t scriptedActions(int player, uint32_t step) {
    uint32_t stretch = player == 0 ? 23 : 31;
    uint32_t index = (step / stretch + 3 * player) * 7 % std::size(SCRIPT);
    return SCRIPT[index];
}
