// The one match of a test program (tests/support/match_stage.h) with the recording sounds,
// seeded and arranged as the test file needs, saved once; every test starts from that state
// with every key up.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>

#include "input/match_state.h"

class ObjectList;
class Playfield;

// The objects in the list.
size_t listLength(const ObjectList& list);
// The arena's playfield.
Playfield& stagePlayfield();

class SavedMatchTest : public testing::Test {
  protected:
    // The first call sets the match up, seeds it, lets arrange place what the tests need, notes
    // the match start and saves the state; later calls keep that state.
    static void saveMatch(uint32_t seed, const std::function<void()>& arrange);
    static const MatchState& saved();

    void SetUp() override;
    void TearDown() override;
};
