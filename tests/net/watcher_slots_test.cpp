// The host's watchers: room for four, each brought the match's start and every confirmed step
// in order over a lossy, late line, caught up when it comes late, never sent beyond its window,
// and kept apart from what it claims falsely.
#include <gtest/gtest.h>

#include <deque>
#include <random>

#include "net/state_transfer.h"
#include "net/watcher_slots.h"

namespace {

constexpr uint32_t FRAME_MS = 25;

struct Sent {
    uint32_t at = 0;
    Message message;
};

PlayerInput scripted(int player, uint32_t step) {
    return {static_cast<uint8_t>(step * 7 + player * 3), 0};
}

// One watcher behind a line that loses some messages and delays the rest by whole frames;
// it holds the steps that arrive in order and says so every frame it got something.
struct WatcherLine {
    double loss = 0;
    uint32_t delayFrames = 0;
    bool answers = true;
    std::mt19937 random{7};
    std::deque<Sent> onTheWay;
    uint8_t match = 0;
    bool started = false;
    uint32_t from = 0; // the start's step: held[0] is this step's
    std::optional<TransferAssembly> state;
    uint32_t lowestRun = UINT32_MAX;
    std::vector<std::array<PlayerInput, 2>> held;
    uint64_t bytes = 0;
    uint32_t messages = 0;

    void carry(const Message& message, bool reliable, uint32_t nowMs) {
        bytes += encodeMessage(message).size();
        messages += 1;
        if (!reliable && std::uniform_real_distribution<>(0, 1)(random) < loss)
            return;
        onTheWay.push_back({nowMs + delayFrames * FRAME_MS, message});
    }

    // What arrived by now; the watcher's answer, if it has one.
    std::optional<WatchHoldsMessage> arrive(uint32_t nowMs) {
        bool got = false;
        while (!onTheWay.empty() && onTheWay.front().at <= nowMs) {
            Message message = onTheWay.front().message;
            onTheWay.pop_front();
            got = true;
            if (auto* start = std::get_if<WatchStartMessage>(&message)) {
                match = start->match;
                started = true;
                from = start->step;
                held.clear();
                if (start->transfer)
                    state.emplace(start->transfer);
            } else if (auto* chunk = std::get_if<TransferChunkMessage>(&message)) {
                EXPECT_TRUE(state && state->add(*chunk) != TransferAssembly::Taken::REFUSED);
            } else if (auto* run = std::get_if<WatchInputsMessage>(&message)) {
                lowestRun = std::min(lowestRun, run->firstStep);
                if (!started || run->match != match || run->firstStep > from + held.size())
                    continue;
                for (size_t i = from + held.size() - run->firstStep; i < run->inputs.size(); ++i)
                    held.push_back(run->inputs[i]);
            }
        }
        if (!got || !answers || !started)
            return std::nullopt;
        return WatchHoldsMessage{match, static_cast<uint32_t>(from + held.size())};
    }
};

// The players' confirmed steps grow by one a frame from `from` on; the host serves each frame.
struct Match {
    WatcherSlots slots;
    std::vector<PlayerInput> first, second;
    uint32_t now = 1000;

    void addSteps(uint32_t count) {
        for (uint32_t i = 0; i < count; ++i) {
            first.push_back(scripted(0, static_cast<uint32_t>(first.size())));
            second.push_back(scripted(1, static_cast<uint32_t>(second.size())));
        }
    }

    void frames(uint32_t count, std::vector<WatcherLine*> lines,
                const WatcherSlots::Snapshot& snapshot = {}) {
        for (uint32_t f = 0; f < count; ++f) {
            now += FRAME_MS;
            addSteps(1);
            slots.serve(first, second, now, [&](size_t slot, const Message& m, bool reliable) {
                lines.at(slot)->carry(m, reliable, now);
            }, snapshot);
            for (size_t slot = 0; slot < lines.size(); ++slot)
                if (std::optional<WatchHoldsMessage> holds = lines[slot]->arrive(now)) {
                    EXPECT_TRUE(slots.holds(slot, *holds, now));
                }
        }
    }

    void expectHeldAsPlayed(const WatcherLine& line) const {
        for (size_t s = 0; s < line.held.size(); ++s) {
            ASSERT_EQ(line.held[s][0], first[line.from + s]) << s;
            ASSERT_EQ(line.held[s][1], second[line.from + s]) << s;
        }
    }
};

TEST(WatcherSlots, RoomForFourAndASlotFreedIsTakenAgain) {
    WatcherSlots slots;
    for (size_t i = 0; i < MAX_WATCHERS; ++i)
        EXPECT_EQ(slots.admit(0), i);
    EXPECT_FALSE(slots.admit(0));
    EXPECT_EQ(slots.count(), MAX_WATCHERS);
    slots.remove(2);
    EXPECT_FALSE(slots.used(2));
    EXPECT_EQ(slots.admit(0), 2u);
}

struct LineCase {
    const char* name;
    double loss;
    uint32_t delayFrames;
    uint32_t stepsBeforeWatching; // the watcher comes this late
};

class WatcherOnALine : public testing::TestWithParam<LineCase> {};

// Every confirmed step arrives, in order and as the players gave it, within a second or two
// after it was confirmed; a steady watcher costs the host a few hundred bytes a second.
TEST_P(WatcherOnALine, HoldsEveryConfirmedStepSoonAfterThePlayers) {
    const LineCase& c = GetParam();
    Match match;
    match.slots.beginMatch(42);
    match.addSteps(c.stepsBeforeWatching);
    WatcherLine line;
    line.loss = c.loss;
    line.delayFrames = c.delayFrames;
    ASSERT_EQ(match.slots.admit(match.now), 0u);
    // Catching up runs at many times the match's pace.
    match.frames(c.stepsBeforeWatching / 8 + 400, {&line});
    match.expectHeldAsPlayed(line);
    uint32_t behind = static_cast<uint32_t>(match.first.size() - line.held.size());
    EXPECT_LE(behind, 80u) << "held " << line.held.size();

    // Then steady: what one more minute of the match costs.
    uint64_t bytesBefore = line.bytes;
    constexpr uint32_t MINUTE_FRAMES = 60 * 1000 / FRAME_MS;
    match.frames(MINUTE_FRAMES, {&line});
    match.expectHeldAsPlayed(line);
    EXPECT_LE(match.first.size() - line.held.size(), 80u);
    double bytesPerSecond = static_cast<double>(line.bytes - bytesBefore) / 60;
    EXPECT_LT(bytesPerSecond, 1000) << "messages' bytes, without the transport's headers";
    std::printf("%s: %.0f bytes/s of messages, %u messages\n", c.name, bytesPerSecond,
                line.messages);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, WatcherOnALine,
    testing::Values(LineCase{"clear", 0, 0, 0}, LineCase{"loss20_delay4", 0.2, 4, 0},
                    LineCase{"loss50_delay8", 0.5, 8, 0}, LineCase{"late", 0, 2, 12000},
                    LineCase{"late_loss20", 0.2, 4, 12000}),
    [](const auto& info) { return std::string(info.param.name); });

// A watcher that never answers gets the window's steps, sent again now and then, and no more.
TEST(WatcherSlots, AWatcherThatNeverAnswersIsSentNoMoreThanItsWindow) {
    Match match;
    match.slots.beginMatch(1);
    match.addSteps(5000);
    WatcherLine silent;
    silent.answers = false;
    match.slots.admit(match.now);
    match.frames(400, {&silent});
    match.expectHeldAsPlayed(silent);
    EXPECT_EQ(silent.held.size(), WatcherSlots::WINDOW_STEPS);
    EXPECT_EQ(match.slots.heldSteps(0), 0u);
    // The start, then the window sent again each RESEND_MS, nothing in between.
    uint32_t windows = 400 * FRAME_MS / WatcherSlots::RESEND_MS + 2;
    EXPECT_LE(silent.messages, 1 + windows * (WatcherSlots::WINDOW_STEPS / MAX_WATCH_RUN));
}

TEST(WatcherSlots, ClaimsBeyondWhatWasSentAreRefusedAndOldMatchesIgnored) {
    Match match;
    match.slots.beginMatch(1);
    WatcherLine line;
    match.slots.admit(match.now);
    match.frames(40, {&line});
    uint8_t first = line.match;
    EXPECT_FALSE(match.slots.holds(0, {first, static_cast<uint32_t>(match.first.size() + 1)},
                                   match.now));
    EXPECT_FALSE(match.slots.holds(3, {first, 1}, match.now)) << "an empty slot";

    // A new match: the watcher gets its start, and what it says of the old one changes nothing.
    match.slots.endMatch();
    match.first.clear();
    match.second.clear();
    match.slots.beginMatch(2);
    match.frames(1, {&line});
    EXPECT_TRUE(match.slots.holds(0, {first, 40}, match.now));
    EXPECT_EQ(match.slots.heldSteps(0), 0u);
    match.frames(40, {&line});
    EXPECT_NE(line.match, first);
    match.expectHeldAsPlayed(line);
    EXPECT_GE(line.held.size(), 30u);
}

// A watcher that comes late gets the state at the newest confirmed step, whole, and the
// inputs from that step on, none before it.
TEST(WatcherSlots, ALateWatcherStartsFromTheConfirmedStatesStep) {
    Match match;
    match.slots.beginMatch(9);
    match.addSteps(5000);
    MatchSnapshot snapshot;
    snapshot.step = 4996;
    snapshot.state.assign(3000, 0x5c);
    snapshot.inputs[0] = {scripted(0, 4996)};
    snapshot.inputs[1] = {scripted(1, 4996)};
    WatcherLine line;
    line.loss = 0.2; // inputs only: the start and the state go reliably
    match.slots.admit(match.now);
    match.frames(200, {&line}, [&] { return snapshot; });
    EXPECT_EQ(line.from, 4996u);
    ASSERT_TRUE(line.state);
    ASSERT_TRUE(line.state->complete());
    EXPECT_EQ(line.state->bytes(), encodeSnapshot(snapshot));
    EXPECT_EQ(line.lowestRun, 4996u);
    match.expectHeldAsPlayed(line);
    EXPECT_GT(line.from + line.held.size() + 60, match.first.size());
}

// No match plays: nothing goes to the watchers.
TEST(WatcherSlots, SendsNothingBetweenMatches) {
    Match match;
    WatcherLine line;
    match.slots.admit(match.now);
    match.frames(40, {&line});
    EXPECT_EQ(line.messages, 0u);
}

} // namespace
