/*
 * Plays 400 scripted steps and folds the match state's digest into one number after each 50, eight
 * times in all. What the run disturbs is saved before it and put back after it.
 */
#include "input/behaviour_digest.h"

#include <vector>

#include "game/game_world.h"
#include "input/match_state.h"
#include "input/match_step.h"
#include "input/scripted_actions.h"
#include "platform/crt_rand.h"
#include "scene/step_clock.h"

namespace {

constexpr unsigned SCRIPT_SEED = 20240611;
constexpr uint32_t DIGEST_EVERY = 50;
constexpr float SCRIPT_STEP_MS = 25;

} // namespace

uint64_t behaviourDigest(IDirect3DDevice7* device, uint32_t driftAfterStep) {
    std::vector<unsigned char> before;
    saveMatchState(before);
    float clock = GameClock;
    unsigned random = crt::randState();
    bool (*gate)(int) = soundGate;
    soundGate = [](int) { return false; };
    crt::srand(SCRIPT_SEED);
    uint64_t digest = 0;
    for (uint32_t step = 0; step < BEHAVIOUR_STEPS; ++step) {
        StepInput input;
        for (int player = 0; player < PLAYER_COUNT; ++player)
            input.actions[player] = scriptedActions(player, step);
        // The clock runs 25, 50 and so on to 10000, independent of real time, so each run sees the
        // same steps.
        input.clock = SCRIPT_STEP_MS * static_cast<float>(step + 1);
        advanceMatch(device, input);
        // step + 1 is at least 1, so a driftAfterStep of 0 does not match.
        if (step + 1 == driftAfterStep)
            crt::srand(crt::randState() ^ 1u);
        if ((step + 1) % DIGEST_EVERY == 0)
            digest = digest * 1099511628211ull ^ matchStateDigest();
    }
    restoreMatchState(before.data(), before.size());
    GameClock = clock;
    crt::srand(random);
    soundGate = gate;
    return digest;
}
