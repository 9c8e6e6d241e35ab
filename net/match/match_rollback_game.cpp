#include "net/match/match_rollback_game.h"

#include <algorithm>

#include "game/game_world.h"
#include "game/match_scene.h"
#include "input/match_state.h"
#include "input/match_step.h"
#include "platform/crt_rand.h"
#include "playfield/playfield.h"
#include "playfield/smoke_puff.h"
#include "scene/camera.h"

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
    // Those standing now (of the set-up, or of a match before) are older than every step.
    Playfield* playfield = gameWorld.camera ? gameWorld.camera->playfield : nullptr;
    for (ObjectListNode* node = playfield ? playfield->particles.head : nullptr; node;
         node = node->next)
        static_cast<SmokePuff*>(node->object)->madeInStep = 0;
}

MatchRollbackGame::~MatchRollbackGame() {
    soundGate = nullptr;
    ledger = nullptr;
    heldPuffs = nullptr;
}

void MatchRollbackGame::saveState(std::vector<unsigned char>& state) {
    saveMatchStateWithoutParticles(state);
}

void MatchRollbackGame::loadState(const std::vector<unsigned char>& state) {
    restoreMatchStateWithoutParticles(state.data(), state.size());
}

void MatchRollbackGame::advanceStep(uint32_t step, const PlayerInput (&inputs)[SESSION_PLAYERS],
                                    bool again) {
    sounds_.beginStep(step, again);
    advanceMatch(device_, networkStepInput(step, inputs));
    if (step >= driftFrom_)
        crt::srand(crt::randState() ^ 1u);
    markParticles(step + 1);
}

// The particles a step made are the unmarked ones at the front of the list.
void MatchRollbackGame::markParticles(uint32_t mark) {
    Playfield* playfield = gameWorld.camera ? gameWorld.camera->playfield : nullptr;
    if (!playfield)
        return;
    for (ObjectListNode* node = playfield->particles.head; node; node = node->next) {
        auto* puff = static_cast<SmokePuff*>(node->object);
        if (puff->madeInStep != PUFF_UNMARKED)
            break;
        puff->madeInStep = mark;
    }
}

uint64_t MatchRollbackGame::stateDigest() {
    return matchStateDigestWithoutParticles();
}

uint64_t MatchRollbackGame::savedStateDigest(const std::vector<unsigned char>& state) {
    return matchStateDigest(state.data(), state.size());
}

// The particles made from the corrected step on are made again by the steps simulated
// again, from the same random numbers; the older ones went through those steps already and
// are held as they are. (Only a pause taken for another in a corrected step ages them one
// step more or less than the other side's: a cosmetic difference.)
void MatchRollbackGame::correctionStarted(uint32_t fromStep) {
    sounds_.correctionStarted();
    Playfield* playfield = gameWorld.camera ? gameWorld.camera->playfield : nullptr;
    if (!playfield)
        return;
    ObjectList& particles = playfield->particles;
    int32_t removed = 0;
    while (particles.head) {
        uint32_t made = static_cast<SmokePuff*>(particles.head->object)->madeInStep;
        if (made == PUFF_UNMARKED || made <= fromStep)
            break;
        particles.remove(particles.head);
        ++removed;
    }
    heldPuffs = particles.head;
    // For the overlay only, without a walk over them all: the last step's count less the ones
    // removed (those that faded in that step counted too, until the next step counts again).
    heldPuffCount = std::max(puffCount - removed, 0);
}

void MatchRollbackGame::correctionEnded() {
    heldPuffs = nullptr;
    uint32_t stop = sounds_.correctionEnded();
    for (int sound = 0; sound < WORLD_SOUND_SLOTS; ++sound) {
        IDirectSoundBuffer* buffer = gameWorld.sounds[sound];
        if ((stop & (1u << sound)) && buffer) {
            buffer->Stop();
            buffer->SetCurrentPosition(0);
        }
    }
}
