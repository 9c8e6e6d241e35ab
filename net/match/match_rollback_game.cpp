#include "net/match/match_rollback_game.h"

#include "game/game_world.h"
#include "game/match_scene.h"
#include "input/match_state.h"
#include "input/match_step.h"
#include "platform/crt_rand.h"

namespace {

SoundLedger* ledger = nullptr;

bool admitSound(int sound) {
    return !ledger || ledger->admit(sound);
}

} // namespace

StepInput networkStepInput(uint32_t step, const PlayerInput (&inputs)[SESSION_PLAYERS]) {
    StepInput input;
    for (int player = 0; player < SESSION_PLAYERS; ++player) {
        input.actions[player] = inputs[player].actions;
        input.pause |= (inputs[player].flags & INPUT_PAUSE) ? 1 : 0;
        input.newRound |= (inputs[player].flags & INPUT_NEW_ROUND) ? 1 : 0;
    }
    input.clock = NETWORK_STEP_MS * static_cast<float>(step + 1);
    return input;
}

MatchRollbackGame::MatchRollbackGame() {
    ledger = &sounds_;
    soundGate = admitSound;
}

MatchRollbackGame::~MatchRollbackGame() {
    soundGate = nullptr;
    ledger = nullptr;
}

void MatchRollbackGame::saveState(std::vector<unsigned char>& state) {
    saveMatchState(state);
}

void MatchRollbackGame::loadState(const std::vector<unsigned char>& state) {
    restoreMatchState(state.data(), state.size());
}

void MatchRollbackGame::advanceStep(uint32_t step, const PlayerInput (&inputs)[SESSION_PLAYERS],
                                    bool again) {
    sounds_.beginStep(step, again);
    advanceMatch(device_, networkStepInput(step, inputs));
    if (step >= driftFrom_)
        crt::srand(crt::randState() ^ 1u);
}

uint64_t MatchRollbackGame::stateDigest() {
    return matchStateDigest();
}

uint64_t MatchRollbackGame::savedStateDigest(const std::vector<unsigned char>& state) {
    return matchStateDigest(state.data(), state.size());
}

void MatchRollbackGame::correctionStarted(uint32_t) {
    sounds_.correctionStarted();
}

void MatchRollbackGame::correctionEnded() {
    uint32_t stop = sounds_.correctionEnded();
    for (int sound = 0; sound < WORLD_SOUND_SLOTS; ++sound) {
        IDirectSoundBuffer* buffer = gameWorld.sounds[sound];
        if ((stop & (1u << sound)) && buffer) {
            buffer->Stop();
            buffer->SetCurrentPosition(0);
        }
    }
}
