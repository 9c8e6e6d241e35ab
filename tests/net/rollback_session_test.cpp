// The rollback session over an in-memory line between two sides playing the toy match.
#include <gtest/gtest.h>

#include <deque>
#include <random>

#include "net/rollback_session.h"
#include "tests/support/toy_match.h"

namespace {

using toy::scriptedInput;
using toy::ToyMatch;

struct Line {
    int delayFrames;  // one way
    int jitterFrames; // up to this much more
    double loss;
};

struct Sent {
    int due;
    uint32_t received; // how many of the receiver's inputs the sender holds
    uint32_t firstStep;
    std::vector<PlayerInput> inputs;
};

struct Side {
    explicit Side(int player, uint32_t inputDelay = 0) : session(match, player), delay(inputDelay) {
        session.setInputDelay(inputDelay);
    }
    ToyMatch match;
    RollbackSession session;
    uint32_t otherHolds = 0;
    uint32_t checked = 0;
    std::deque<Sent> inbox;
    uint32_t delay;
};

// The match played straight through with the scripted inputs, each side's first `delay` steps
// idle (its inputs apply that much later).
std::vector<uint64_t> straightWithDelays(uint32_t steps, const Side& a, const Side& b) {
    if (a.delay == 0 && b.delay == 0)
        return toy::straightDigests(steps);
    ToyMatch match;
    std::vector<uint64_t> digests;
    const Side* sides[2] = {&a, &b};
    for (uint32_t step = 0; step < steps; ++step) {
        PlayerInput inputs[SESSION_PLAYERS];
        for (const Side* side : sides) {
            int player = side->session.localPlayer();
            inputs[player] = step < side->delay ? PlayerInput{} : scriptedInput(player, step);
        }
        match.advanceStep(step, inputs, false);
        digests.push_back(match.stateDigest());
    }
    return digests;
}

// Both sides play the scripted inputs for `steps` steps over the line; every confirmed digest
// is compared with the match played straight through. Returns the first step that differs on
// either side, or UINT32_MAX.
uint32_t playOver(const Line& line, uint32_t steps, Side& a, Side& b) {
    std::vector<uint64_t> straight =
        straightWithDelays(steps + 2 * MAX_ROLLBACK_STEPS + MAX_INPUT_DELAY_STEPS, a, b);
    std::mt19937 random(7);
    std::uniform_real_distribution<double> chance(0, 1);
    std::uniform_int_distribution<int> jitter(0, line.jitterFrames);
    Side* sides[2] = {&a, &b};
    for (int frame = 0; frame < 50 * int(steps); ++frame) {
        for (int i = 0; i < 2; ++i) {
            Side& side = *sides[i];
            Side& other = *sides[1 - i];
            while (!side.inbox.empty() && side.inbox.front().due <= frame) {
                const Sent& sent = side.inbox.front();
                side.session.addRemoteInputs(sent.firstStep, sent.inputs.data(),
                                             sent.inputs.size());
                side.otherHolds = std::max(side.otherHolds, sent.received);
                side.inbox.pop_front();
            }
            RollbackSession& session = side.session;
            // The input read now applies the side's delay after the step simulated now.
            uint32_t applies = session.step() + side.delay;
            if (session.step() < steps + MAX_ROLLBACK_STEPS)
                session.advance(scriptedInput(session.localPlayer(), applies));
            for (; side.checked < session.confirmedSteps(); ++side.checked)
                if (*session.confirmedDigest(side.checked) != straight[side.checked])
                    return side.checked;
            const std::vector<PlayerInput>& local = session.localInputs();
            if (side.otherHolds < local.size() && chance(random) >= line.loss) {
                Sent sent{frame + line.delayFrames + jitter(random), session.remoteReceived(),
                          side.otherHolds,
                          std::vector<PlayerInput>(local.begin() + side.otherHolds, local.end())};
                // A later message may overtake: the line keeps them in order of arrival.
                auto at = other.inbox.end();
                while (at != other.inbox.begin() && (at - 1)->due > sent.due)
                    --at;
                other.inbox.insert(at, std::move(sent));
            }
        }
        if (a.checked >= steps && b.checked >= steps)
            return UINT32_MAX;
    }
    ADD_FAILURE() << "the sides confirmed only " << a.checked << " and " << b.checked << " steps";
    return 0;
}

class RollbackOverLine : public testing::TestWithParam<Line> {};

TEST_P(RollbackOverLine, EveryConfirmedStepIsTheStepOfTheStraightMatch) {
    Side host(0);
    Side joiner(1);
    EXPECT_EQ(playOver(GetParam(), 600, host, joiner), UINT32_MAX);
    for (const Side* side : {&host, &joiner}) {
        EXPECT_LE(side->session.figures().deepestCorrection, MAX_ROLLBACK_STEPS);
        if (GetParam().delayFrames > 0) {
            EXPECT_GT(side->session.figures().corrections, 0u);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Lines, RollbackOverLine,
                         testing::Values(Line{0, 0, 0}, Line{1, 0, 0}, Line{3, 2, 0.1},
                                         Line{7, 4, 0.3}, Line{12, 0, 0}, Line{2, 6, 0.5}));

// A digest writes the whole state out: only the steps that will be compared are digested,
// each once, neither predicted steps nor steps simulated again on a prediction.
TEST(RollbackSession, DigestsEachConfirmedStepOnceAndNoOther) {
    Side a(0), b(1);
    ASSERT_EQ(playOver(Line{7, 4, 0.3}, 300, a, b), UINT32_MAX);
    for (const Side* side : {&a, &b}) {
        EXPECT_GT(side->session.figures().stepsSimulatedAgain, 0u);
        EXPECT_GT(side->session.step(), side->session.confirmedSteps());
        EXPECT_EQ(side->match.digestsTaken, side->session.confirmedSteps());
    }
}

// Each side's delay, over a line of 4 frames one way on which both sides step together: the
// match is the same whatever the delays, and delays on both sides spare corrections (which
// side they spare depends on the pacing, which this line does not have).
struct Delays {
    uint32_t host;
    uint32_t joiner;
};

class RollbackWithInputDelay : public testing::TestWithParam<Delays> {};

TEST_P(RollbackWithInputDelay, PlaysTheSameMatchAndDelaysOnBothSidesSpareCorrections) {
    const Line line{4, 1, 0.1};
    Side plainHost(0), plainJoiner(1);
    ASSERT_EQ(playOver(line, 600, plainHost, plainJoiner), UINT32_MAX);
    Side host(0, GetParam().host), joiner(1, GetParam().joiner);
    ASSERT_EQ(playOver(line, 600, host, joiner), UINT32_MAX);
    EXPECT_EQ(host.session.inputDelay(), GetParam().host);
    EXPECT_EQ(joiner.session.inputDelay(), GetParam().joiner);
    auto again = [](const Side& a, const Side& b) {
        return a.session.figures().stepsSimulatedAgain + b.session.figures().stepsSimulatedAgain;
    };
    if (GetParam().host >= 2 && GetParam().joiner >= 2) {
        EXPECT_LT(again(host, joiner), again(plainHost, plainJoiner) * 3 / 4);
    }
}

INSTANTIATE_TEST_SUITE_P(Delays, RollbackWithInputDelay,
                         testing::Values(Delays{2, 2}, Delays{4, 4}, Delays{0, 3}, Delays{6, 1}));

TEST(RollbackSession, AnInputDelayTakesEachInputForALaterStepAndChangesAStepAtATime) {
    ToyMatch match;
    RollbackSession session(match, 0);
    session.setInputDelay(2);
    for (uint8_t i = 1; i <= 4; ++i)
        ASSERT_TRUE(session.advance({i, 0}));
    EXPECT_EQ(session.inputDelay(), 2u);
    // Steps 0 and 1 idle, then the inputs in the order read.
    const uint8_t applied[] = {0, 0, 1, 2};
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(match.advances[i].inputs[0].actions, applied[i]) << i;
    ASSERT_EQ(session.localInputs().size(), 6u);
    // Longer: the newest input held for the steps in between, at once.
    session.setInputDelay(5);
    ASSERT_TRUE(session.advance({9, 0}));
    EXPECT_EQ(session.inputDelay(), 5u);
    const uint8_t held[] = {0, 0, 1, 2, 3, 4, 4, 4, 4, 9};
    ASSERT_EQ(session.localInputs().size(), std::size(held));
    for (size_t i = 0; i < std::size(held); ++i)
        EXPECT_EQ(session.localInputs()[i].actions, held[i]) << i;
    // Shorter: inputs read are dropped, one a step, and no input already taken changes.
    session.setInputDelay(3);
    ASSERT_TRUE(session.advance({7, 0}));
    EXPECT_EQ(session.inputDelay(), 4u);
    ASSERT_TRUE(session.advance({7, 0}));
    EXPECT_EQ(session.inputDelay(), 3u);
    ASSERT_TRUE(session.advance({8, 0}));
    EXPECT_EQ(session.inputDelay(), 3u);
    for (size_t i = 0; i < std::size(held); ++i)
        EXPECT_EQ(session.localInputs()[i].actions, held[i]) << i;
    EXPECT_EQ(session.localInputs().back().actions, 8);

    RollbackSession capped(match, 0);
    capped.setInputDelay(40);
    ASSERT_TRUE(capped.advance({}));
    EXPECT_EQ(capped.inputDelay(), MAX_INPUT_DELAY_STEPS);
}

TEST(RollbackSession, AWrongPredictionLoadsItsStepAndSimulatesAgainToThePresent) {
    ToyMatch match;
    RollbackSession session(match, 0);
    for (uint32_t step = 0; step < 5; ++step)
        ASSERT_TRUE(session.advance({1, 0}));
    // Nothing was known of the other player: predicted idle. It did nothing for two steps,
    // then walked.
    const PlayerInput real[] = {{0, 0}, {0, 0}, {2, 0}, {2, 0}, {2, 0}};
    session.addRemoteInputs(0, real, 5);
    match.advances.clear();
    ASSERT_TRUE(session.advance({1, 0}));

    EXPECT_EQ(match.corrections, std::vector<uint32_t>{2});
    ASSERT_EQ(match.advances.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(match.advances[i].step, 2 + i);
        EXPECT_EQ(match.advances[i].again, i < 3);
        // The local input goes into its own step; the other's is now known, then predicted.
        EXPECT_EQ(match.advances[i].inputs[0], (PlayerInput{1, 0}));
        EXPECT_EQ(match.advances[i].inputs[1], (PlayerInput{2, 0}));
    }
    EXPECT_EQ(session.confirmedSteps(), 5u);
    EXPECT_EQ(session.figures().deepestCorrection, 3u);
}

TEST(RollbackSession, ARightPredictionCorrectsNothing) {
    ToyMatch match;
    RollbackSession session(match, 1);
    const PlayerInput first = {4, 0};
    session.addRemoteInputs(0, &first, 1);
    for (int i = 0; i < 4; ++i)
        session.advance({});
    const PlayerInput same[] = {{4, 0}, {4, 0}, {4, 0}};
    session.addRemoteInputs(1, same, 3);
    session.advance({});
    EXPECT_TRUE(match.corrections.empty());
    EXPECT_EQ(session.confirmedSteps(), 4u);
}

TEST(RollbackSession, WaitsWhenAsFarAheadAsItMayGo) {
    ToyMatch match;
    RollbackSession session(match, 0);
    for (uint32_t step = 0; step < MAX_ROLLBACK_STEPS; ++step)
        ASSERT_TRUE(session.advance({}));
    EXPECT_FALSE(session.advance({}));
    EXPECT_EQ(session.step(), MAX_ROLLBACK_STEPS);
    const PlayerInput idle;
    session.addRemoteInputs(0, &idle, 1);
    EXPECT_TRUE(session.advance({}));
    EXPECT_FALSE(session.advance({}));
}

TEST(RollbackSession, IgnoresInputsAfterAGapTooFarAheadOrChangedOnceHeld) {
    ToyMatch match;
    RollbackSession session(match, 0);
    session.advance({});
    const PlayerInput walk[] = {{1, 0}, {1, 0}};
    session.addRemoteInputs(3, walk, 2); // a gap: steps 0 to 2 missing
    EXPECT_EQ(session.remoteReceived(), 0u);
    session.addRemoteInputs(0, walk, 2);
    EXPECT_EQ(session.remoteReceived(), 2u);
    const PlayerInput changed[] = {{2, 0}, {2, 0}};
    session.addRemoteInputs(0, changed, 2);
    EXPECT_EQ(session.remoteInputs()[0], (PlayerInput{1, 0}));
    // The other side may run its inputs ahead by its input delay.
    std::vector<PlayerInput> far(MAX_ROLLBACK_STEPS + MAX_INPUT_DELAY_STEPS + 4, PlayerInput{1, 0});
    session.addRemoteInputs(2, far.data(), far.size());
    EXPECT_EQ(session.remoteReceived(),
              session.step() + MAX_ROLLBACK_STEPS + MAX_INPUT_DELAY_STEPS);
}

} // namespace
