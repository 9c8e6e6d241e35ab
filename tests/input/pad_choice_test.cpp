// The settings' choice of each tank's pad over the usual seating: a tank's own pad drives it
// and nothing else, a tank without a pad gets none, and the other tank seats as before.
#include <gtest/gtest.h>

#include <vector>

#include "input/pad_seats.h"

namespace {

// One moment of plugging: which pads are connected, by XInput index, and the pad each tank should
// then have, with -1 for none.
struct Step {
    bool connected[XUSER_MAX_COUNT];
    // padOf(player 0), padOf(player 1) after the update.
    int pads[PLAYER_COUNT];
};

struct ChoiceCase {
    const char* what;
    int chosen[PLAYER_COUNT];
    std::vector<Step> steps;
};

// Pairs are tank 1 first, tank 2 second. In the third case tank 1 has chosen pad 2, so while pads
// 0 and 1 are the ones connected it stays at -1 and leaves pad 1 idle; once pad 2 appears the
// seats are {2, 0}.
const ChoiceCase CASES[] = {
    {"any for both: the first pad drives tank 2, the next tank 1",
     {PAD_ANY, PAD_ANY},
     {{{true, false, false, false}, {-1, 0}}, {{true, true, false, false}, {1, 0}}}},
    {"tank 1's own pad is the first",
     {0, PAD_ANY},
     {{{true, false, false, false}, {0, -1}}, {{true, true, false, false}, {0, 1}}}},
    {"an own pad plugged in later takes its seat back",
     {2, PAD_ANY},
     {{{true, true, false, false}, {-1, 0}}, {{true, true, true, false}, {2, 0}}}},
    {"an own pad is no one else's, even while its tank has it not",
     {PAD_ANY, 1},
     {{{false, true, false, false}, {-1, 1}},
      {{true, true, false, false}, {0, 1}},
      {{true, false, false, false}, {0, -1}}}},
    {"a tank without a pad, the other takes any",
     {PAD_NONE, PAD_ANY},
     {{{true, true, true, false}, {-1, 0}}, {{false, true, true, false}, {-1, 1}}}},
    {"both tanks' own pads, the others drive nothing",
     {3, 2},
     {{{true, true, true, true}, {3, 2}}, {{true, true, false, true}, {3, -1}}}},
    {"one pad chosen by both drives tank 2", {1, 1}, {{{true, true, false, false}, {-1, 1}}}},
};

TEST(PadChoice, EachTankGetsThePadTheSettingsGiveIt) {
    for (const ChoiceCase& c : CASES) {
        SCOPED_TRACE(c.what);
        for (int player = 0; player < PLAYER_COUNT; ++player)
            choosePad(player, c.chosen[player]);
        // New seats for each case, but kept through its steps, because who sits where depends on
        // the earlier ones. The choices are shared by the whole program, so every case sets them
        // for both tanks and the end of the test puts PAD_ANY back.
        PadSeats seats;
        int stepNumber = 0;
        for (const Step& step : c.steps) {
            SCOPED_TRACE(stepNumber++);
            seats.update(step.connected);
            for (int player = 0; player < PLAYER_COUNT; ++player)
                EXPECT_EQ(seats.padOf(player), step.pads[player]) << "player " << player;
        }
    }
    for (int player = 0; player < PLAYER_COUNT; ++player)
        choosePad(player, PAD_ANY);
}

TEST(PadChoice, ChoicesOutsideThePadsAreRefused) {
    // A choice other than PAD_ANY goes in first, so a refused value that reset it would be
    // noticed. The refused ones include those just outside both ends of the range.
    choosePad(0, 2);
    for (int refused : {XUSER_MAX_COUNT, PAD_NONE - 1, 99})
        choosePad(0, refused);
    EXPECT_EQ(chosenPad(0), 2);
    // A player number past the last one is refused as well: the choice is dropped, and asking for
    // it gives PAD_ANY.
    choosePad(PLAYER_COUNT, 1);
    EXPECT_EQ(chosenPad(PLAYER_COUNT), PAD_ANY);
    choosePad(0, PAD_ANY);
}

} // namespace
