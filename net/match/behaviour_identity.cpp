#include "net/match/behaviour_identity.h"

#include <cinttypes>
#include <cstdio>
#include <vector>

#include "app/app_state.h"
#include "game/game_world.h"
#include "input/match_state.h"
#include "input/match_step.h"
#include "net/match/match_rollback_game.h"
#include "net/match/test_switches.h"
#include "net/messages.h"
#include "platform/crt_rand.h"

namespace {

constexpr unsigned IDENTITY_SEED = 20240611;
constexpr uint32_t DIGEST_EVERY = 50;

} // namespace

uint64_t behaviourDigest(IDirect3DDevice7* device) {
    std::vector<unsigned char> before;
    saveMatchState(before);
    float clock = GameClock;
    unsigned random = crt::randState();
    bool (*gate)(int) = soundGate;
    soundGate = [](int) { return false; };
    crt::srand(IDENTITY_SEED);
    uint64_t digest = 0;
    for (uint32_t step = 0; step < BEHAVIOUR_STEPS; ++step) {
        PlayerInput inputs[SESSION_PLAYERS];
        for (int player = 0; player < SESSION_PLAYERS; ++player)
            inputs[player] = {scriptedActions(player, step), 0};
        advanceMatch(device, networkStepInput(step, inputs));
        if (step + 1 == networkTestSwitches().behaviourDriftStep)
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

std::string behaviourIdentity(uint64_t digest, const std::string& build) {
    char text[BEHAVIOUR_DIGEST_CHARACTERS + 1];
    std::snprintf(text, sizeof text, "%016" PRIx64, digest);
    std::string identity = std::string(text) + " " + build;
    if (identity.size() > MAX_BUILD_IDENTITY)
        identity.resize(MAX_BUILD_IDENTITY);
    return identity;
}

