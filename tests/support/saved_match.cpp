/*
 * Keeps one MatchState for the whole test program: saveMatch fills it once, SetUp restores it
 * before each test, and keys are released on both sides of a test. saveMatch must have run before
 * the first SetUp.
 */
#include "tests/support/saved_match.h"

#include "game/game_world.h"
#include "game/match_scene.h"
#include "input/rounds.h"
#include "platform/crt_rand.h"
#include "playfield/playfield.h"
#include "scene/camera.h"
#include "tests/support/match_stage.h"
#include "tests/support/recording_sound.h"

namespace {

MatchState state;
bool stateSaved = false;

} // namespace

size_t listLength(const ObjectList& list) {
    size_t n = 0;
    for (ObjectListNode* node = list.head; node; node = node->next)
        ++n;
    return n;
}

Playfield& stagePlayfield() {
    return *gameWorld.camera->playfield;
}

void SavedMatchTest::saveMatch(uint32_t seed, const std::function<void()>& arrange) {
    if (stateSaved)
        return;
    stateSaved = true;
    matchStage();
    fillWithRecordingSounds(gameWorld);
    // Seeded after the stage and sounds are set up, so arrange starts at the same point of the
    // random sequence whatever they drew.
    crt::srand(seed);
    arrange();
    noteMatchStart();
    saveMatchState(state);
}

const MatchState& SavedMatchTest::saved() {
    return state;
}

void SavedMatchTest::SetUp() {
    restoreMatchState(state);
    MatchStage::releaseAllKeys();
}

void SavedMatchTest::TearDown() {
    MatchStage::releaseAllKeys();
}
