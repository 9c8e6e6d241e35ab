// Watchers of a toy match between two links over 127.0.0.1: two that come at different steps
// hold every confirmed step as the players played it, a watcher's inputs never reach the
// match, a fifth or a mismatched watcher is refused with the reason, one without the match's
// secret is never let in, and one that falls silent is let go, the player told each time.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

#include "net/state_transfer.h"
#include "net/watch_feed.h"
#include "tests/support/net_sides.h"

namespace {

using net_sides::identity;
using net_sides::nowMs;

constexpr uint32_t STEP_MS = 10;
// Generous: a loaded machine runs the frames late.
constexpr uint32_t LIMIT_MS = 120000;

const MatchSecret& secret() {
    static const MatchSecret made = makeMatchSecret();
    return made;
}

// A watcher on its own link: it takes the start's state when it has one, holds the runs the
// host sends, plays them on a toy match as they come and compares each step's digest with the
// match played straight.
struct Watcher {
    explicit Watcher(uint16_t port, const BuildIdentity& build = identity(),
                     const MatchSecret* key = &secret()) {
        std::string error;
        link = NetLink::watch("127.0.0.1", port, build, error, key);
        EXPECT_TRUE(link) << error;
    }

    void frame() {
        std::vector<Message> received;
        link->poll(nowMs(), received);
        for (const Message& message : received) {
            if (auto* start = std::get_if<WatchStartMessage>(&message);
                start && feed.start(*start)) {
                match = toy::ToyMatch{};
                startedAt = start->step;
                if (start->transfer)
                    state.emplace(start->transfer);
            } else if (auto* chunk = std::get_if<TransferChunkMessage>(&message); chunk && state) {
                state->add(*chunk);
                if (state->complete()) {
                    std::optional<MatchSnapshot> snapshot =
                        decodeSnapshot(state->bytes().data(), state->bytes().size());
                    ASSERT_TRUE(snapshot);
                    ASSERT_EQ(snapshot->step, startedAt);
                    match.loadState(snapshot->state);
                    state.reset();
                }
            } else if (auto* run = std::get_if<WatchInputsMessage>(&message)) {
                feed.add(*run);
            }
        }
        for (uint32_t steps = state ? 0 : feed.pending(); steps > 0; --steps) {
            uint32_t step = feed.played();
            std::array<PlayerInput, 2> taken = feed.take();
            PlayerInput inputs[SESSION_PLAYERS] = {taken[0], taken[1]};
            match.advanceStep(step, inputs, false);
            if (firstWrong == UINT32_MAX && match.stateDigest() != straight.at(step))
                firstWrong = step;
        }
        if (feed.started())
            link->send(WatchHoldsMessage{feed.match(), feed.received()}, false);
        link->flush();
    }

    std::unique_ptr<NetLink> link;
    WatchFeed feed;
    toy::ToyMatch match;
    std::optional<TransferAssembly> state; // the start's, until whole
    uint32_t startedAt = 0;
    std::vector<uint64_t> straight = toy::straightDigests(60000);
    uint32_t firstWrong = UINT32_MAX;
};

// Polls the watcher (and the pair's host, which must answer it) until the condition holds.
bool waitFor(net_sides::Pair& pair, Watcher& watcher, const std::function<bool()>& done) {
    uint32_t start = nowMs();
    while (nowMs() - start < 20000) {
        std::vector<Message> ignored;
        pair.host.link->poll(nowMs(), ignored);
        watcher.frame();
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

TEST(Watchers, TwoComingAtDifferentStepsHoldEveryConfirmedStepAsPlayed) {
    net_sides::Pair pair(nullptr, STEP_MS, "test build", &secret());
    ASSERT_TRUE(pair.connected());
    Watcher early(pair.host.link->port());
    std::unique_ptr<Watcher> late;
    bool finished = pair.play(1500, LIMIT_MS, [&] {
        early.frame();
        if (!late && pair.host.play->session().step() >= 600)
            late = std::make_unique<Watcher>(pair.host.link->port());
        if (late)
            late->frame();
    });
    ASSERT_TRUE(finished);
    ASSERT_TRUE(late);
    EXPECT_EQ(pair.host.firstWrong, UINT32_MAX);
    EXPECT_EQ(pair.joiner.firstWrong, UINT32_MAX);
    uint32_t confirmed = pair.host.play->session().confirmedSteps();
    // The late one started from the state at a confirmed step, not from the first.
    EXPECT_GE(late->startedAt, 600u - 2 * MAX_ROLLBACK_STEPS);
    for (Watcher* watcher : {&early, late.get()}) {
        EXPECT_EQ(watcher->firstWrong, UINT32_MAX);
        EXPECT_FALSE(watcher->state) << "the start's state came whole";
        // A few runs behind the players at most.
        EXPECT_GT(watcher->feed.played() + 60, confirmed);
    }
    EXPECT_EQ(pair.host.link->watchers(), 2u);
    EXPECT_EQ(pair.joiner.link->watchers(), 2u) << "the host told its player";
}

// Inputs, digests and leaves a watcher sends are its own: the match never sees them.
TEST(Watchers, AWatchersInputsNeverReachTheMatch) {
    net_sides::Pair pair(nullptr, STEP_MS, "test build", &secret());
    ASSERT_TRUE(pair.connected());
    Watcher watcher(pair.host.link->port());
    uint32_t sent = 0;
    ASSERT_TRUE(pair.play(600, LIMIT_MS, [&] {
        watcher.frame();
        if (watcher.link->state() != LinkState::PLAYING)
            return;
        uint32_t front = pair.host.play->session().remoteReceived();
        InputsMessage inputs{front, front, 0, std::vector<PlayerInput>(8, {0xff, INPUT_PAUSE})};
        watcher.link->send(inputs, true);
        watcher.link->send(DigestsMessage{front > 0 ? front - 1 : 0, {0x1234}}, true);
        sent += 2;
    }));
    EXPECT_EQ(pair.host.firstWrong, UINT32_MAX);
    EXPECT_EQ(pair.joiner.firstWrong, UINT32_MAX);
    EXPECT_EQ(pair.host.play->end(), PlayEnd::NONE);
    EXPECT_EQ(pair.host.play->figures().rejected, 0u);
    ASSERT_GT(sent, 100u);
    EXPECT_TRUE(waitFor(pair, watcher, [&] {
        return pair.host.link->figures().fromWatchersRefused == sent;
    })) << pair.host.link->figures().fromWatchersRefused << " of " << sent;
    EXPECT_EQ(watcher.firstWrong, UINT32_MAX);
    EXPECT_EQ(pair.host.link->figures().malformed, 0u);
}

struct RefusalCase {
    const char* name;
    BuildIdentity build;
    size_t before; // watchers that are let in first
    RefuseReason reason;
};

class WatcherRefused : public testing::TestWithParam<RefusalCase> {};

TEST_P(WatcherRefused, WithTheReasonAndNothingChangesForThePlayers) {
    const RefusalCase& c = GetParam();
    net_sides::Pair pair(nullptr, STEP_MS, "test build", &secret());
    ASSERT_TRUE(pair.connected());
    std::vector<std::unique_ptr<Watcher>> admitted;
    for (size_t i = 0; i < c.before; ++i) {
        admitted.push_back(std::make_unique<Watcher>(pair.host.link->port()));
        ASSERT_TRUE(waitFor(pair, *admitted.back(), [&] {
            return admitted.back()->link->state() == LinkState::PLAYING;
        }));
    }
    Watcher refused(pair.host.link->port(), c.build);
    ASSERT_TRUE(
        waitFor(pair, refused, [&] { return refused.link->state() != LinkState::CONNECTING; }));
    EXPECT_EQ(refused.link->state(), LinkState::REFUSED);
    EXPECT_EQ(refused.link->refusal().reason, c.reason);
    EXPECT_EQ(pair.host.link->watchers(), c.before);
    ASSERT_TRUE(pair.play(200, LIMIT_MS, [&] {
        for (auto& watcher : admitted)
            watcher->frame();
    }));
    EXPECT_EQ(pair.host.firstWrong, UINT32_MAX);
    EXPECT_EQ(pair.host.play->end(), PlayEnd::NONE);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WatcherRefused,
    testing::Values(RefusalCase{"fifth", identity(), MAX_WATCHERS, RefuseReason::BUSY},
                    RefusalCase{"another_build", identity("other build"), 0, RefuseReason::BUILD},
                    RefusalCase{"another_version", {PROTOCOL_VERSION + 1, "test build"}, 1,
                                RefuseReason::VERSION}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Watchers, OneWithoutTheMatchsSecretIsNeverLetIn) {
    net_sides::Pair pair(nullptr, STEP_MS, "test build", &secret());
    ASSERT_TRUE(pair.connected());
    MatchSecret other = makeMatchSecret();
    Watcher stranger(pair.host.link->port(), identity(), &other);
    Watcher unkeyed(pair.host.link->port(), identity(), nullptr);
    ASSERT_TRUE(pair.play(300, LIMIT_MS, [&] {
        stranger.frame();
        unkeyed.frame();
    }));
    for (Watcher* watcher : {&stranger, &unkeyed}) {
        EXPECT_EQ(watcher->link->state(), LinkState::CONNECTING);
        EXPECT_FALSE(watcher->feed.started());
    }
    EXPECT_EQ(pair.host.link->watchers(), 0u);
    EXPECT_EQ(pair.host.firstWrong, UINT32_MAX);
}

// A watcher that stops answering is let go after the silence; the player hears of each change.
TEST(Watchers, OneThatFallsSilentIsLetGoAndThePlayerToldHowManyWatch) {
    net_sides::Pair pair(nullptr, STEP_MS, "test build", &secret());
    ASSERT_TRUE(pair.connected());
    Watcher staying(pair.host.link->port());
    Watcher silent(pair.host.link->port());
    bool silentAnswers = true;
    size_t mostSeen = 0;
    uint32_t silentFrom = 0;
    std::optional<size_t> hostCountAtTheEnd;
    bool done = pair.play(UINT32_MAX, LIMIT_MS, [&] {
        staying.frame();
        if (silentAnswers)
            silent.frame();
        mostSeen = std::max(mostSeen, pair.joiner.link->watchers());
        if (silentAnswers && mostSeen == 2) {
            silentAnswers = false;
            silentFrom = pair.host.play->session().step();
        }
        if (!silentAnswers && !hostCountAtTheEnd && pair.joiner.link->watchers() == 1 &&
            pair.host.play->session().step() > silentFrom + 50) {
            // Counted before the host leaves: a host that left hears no watcher again.
            hostCountAtTheEnd = pair.host.link->watchers();
            pair.host.play->quit();
        }
    });
    ASSERT_TRUE(done);
    EXPECT_EQ(mostSeen, 2u);
    EXPECT_EQ(hostCountAtTheEnd, std::optional<size_t>(1));
    EXPECT_EQ(pair.joiner.link->watchers(), 1u);
    EXPECT_EQ(pair.host.firstWrong, UINT32_MAX);
    EXPECT_EQ(staying.firstWrong, UINT32_MAX);
    EXPECT_GT(staying.feed.played(), silentFrom);
}

} // namespace
