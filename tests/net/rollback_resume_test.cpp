// A match goes on from a snapshot: the host's newest confirmed state and inputs after its
// joiner dropped, carried through the state transfer to a fresh joiner; both sides' sessions
// then play on and every step they confirm is the step of the match played straight through.
#include <gtest/gtest.h>

#include <deque>

#include "net/rollback_session.h"
#include "net/state_transfer.h"
#include "tests/support/toy_match.h"

namespace {

using toy::scriptedInput;
using toy::ToyMatch;

struct Sent {
    int due;
    uint32_t firstStep;
    std::vector<PlayerInput> inputs;
};

struct Side {
    explicit Side(int player) : session(match, player) {}
    ToyMatch match;
    RollbackSession session;
    uint32_t sent = 0; // this side's inputs sent so far, in order
    std::deque<Sent> inbox;
    uint32_t checked = 0;
};

// One frame of a side: takes in what is due, advances with its scripted input unless it has
// played `until` steps, and sends its new inputs to arrive `delay` frames later.
void frame(Side& side, Side* other, int now, int delay, uint32_t until) {
    while (!side.inbox.empty() && side.inbox.front().due <= now) {
        const Sent& sent = side.inbox.front();
        side.session.addRemoteInputs(sent.firstStep, sent.inputs.data(), sent.inputs.size());
        side.inbox.pop_front();
    }
    RollbackSession& session = side.session;
    if (session.step() < until)
        session.advance(scriptedInput(session.localPlayer(), session.step()));
    const std::vector<PlayerInput>& local = session.localInputs();
    if (other && side.sent < local.size()) {
        other->inbox.push_back({now + delay, side.sent,
                                std::vector<PlayerInput>(local.begin() + side.sent, local.end())});
        side.sent = static_cast<uint32_t>(local.size());
    }
}

// Every newly confirmed step of the side against the straight match; false at a difference.
bool confirmedAsStraight(Side& side, const std::vector<uint64_t>& straight) {
    for (; side.checked < side.session.confirmedSteps(); ++side.checked) {
        std::optional<uint64_t> digest = side.session.confirmedDigest(side.checked);
        if (!digest || *digest != straight[side.checked]) {
            ADD_FAILURE() << "step " << side.checked << " of player " << side.session.localPlayer();
            return false;
        }
    }
    return true;
}

// The snapshot as the joiner has it: through the chunks and their reassembly.
MatchSnapshot carried(const MatchSnapshot& snapshot) {
    TransferAssembly assembly(3);
    for (const TransferChunkMessage& chunk : transferChunks(3, encodeSnapshot(snapshot)))
        assembly.add(chunk);
    EXPECT_TRUE(assembly.complete());
    std::optional<MatchSnapshot> decoded =
        decodeSnapshot(assembly.bytes().data(), assembly.bytes().size());
    EXPECT_TRUE(decoded);
    return decoded.value_or(MatchSnapshot{});
}

struct Drop {
    int delayFrames; // one way, before and after the drop
    int dropFrame;   // the frame after which the joiner is gone
};

class ResumeAfterADrop : public testing::TestWithParam<Drop> {};

TEST_P(ResumeAfterADrop, BothSidesConfirmTheStraightMatchFromTheSnapshotOn) {
    const Drop& drop = GetParam();
    constexpr uint32_t STEPS = 600;
    // A side advances a little beyond the steps checked, so that its last corrections run.
    constexpr uint32_t UNTIL = STEPS + MAX_ROLLBACK_STEPS;
    std::vector<uint64_t> straight = toy::straightDigests(STEPS + 2 * MAX_ROLLBACK_STEPS);
    Side host(0);
    auto joiner = std::make_unique<Side>(1);
    int now = 0;
    for (; now < drop.dropFrame; ++now) {
        frame(host, joiner.get(), now, drop.delayFrames, UNTIL);
        frame(*joiner, &host, now, drop.delayFrames, UNTIL);
        ASSERT_TRUE(confirmedAsStraight(host, straight));
    }
    // The joiner is gone with what it had on the way; the host runs on until it may not.
    joiner.reset();
    host.inbox.clear();
    for (int i = 0; i < 3 * int(MAX_ROLLBACK_STEPS); ++i)
        frame(host, nullptr, now++, drop.delayFrames, UNTIL);
    ASSERT_FALSE(host.session.canAdvance());

    MatchSnapshot snapshot = host.session.snapshot();
    EXPECT_EQ(snapshot.step, host.session.confirmedSteps());
    EXPECT_EQ(snapshot.inputs[0].size(), host.session.localInputs().size() - snapshot.step);
    EXPECT_EQ(snapshot.inputs[1].size(), host.session.remoteReceived() - snapshot.step);
    ASSERT_LE(snapshot.step, drop.dropFrame);

    // Both sides go on from the snapshot in fresh sessions, the host with its own inputs.
    Side resumedHost(0), resumedJoiner(1);
    resumedHost.session.resumeAt(snapshot);
    resumedJoiner.session.resumeAt(carried(snapshot));
    for (Side* side : {&resumedHost, &resumedJoiner}) {
        EXPECT_EQ(side->session.step(), snapshot.step);
        EXPECT_EQ(side->session.firstStep(), snapshot.step);
        side->checked = snapshot.step;
        side->sent = static_cast<uint32_t>(side->session.localInputs().size());
    }
    // The state taken is the one after the step before the snapshot's.
    if (snapshot.step > 0) {
        EXPECT_EQ(resumedJoiner.match.stateDigest(), straight[snapshot.step - 1]);
    }
    for (int frames = 0; frames < 50 * int(STEPS); ++frames, ++now) {
        frame(resumedHost, &resumedJoiner, now, drop.delayFrames, UNTIL);
        frame(resumedJoiner, &resumedHost, now, drop.delayFrames, UNTIL);
        ASSERT_TRUE(confirmedAsStraight(resumedHost, straight));
        ASSERT_TRUE(confirmedAsStraight(resumedJoiner, straight));
        if (resumedHost.checked >= STEPS && resumedJoiner.checked >= STEPS)
            break;
    }
    EXPECT_GE(resumedHost.checked, STEPS);
    EXPECT_GE(resumedJoiner.checked, STEPS);
    // Nothing before the snapshot's step is digested or claimed.
    EXPECT_FALSE(resumedJoiner.session.confirmedDigest(snapshot.step - 1));
}

INSTANTIATE_TEST_SUITE_P(Drops, ResumeAfterADrop,
                         testing::Values(Drop{0, 1}, Drop{0, 150}, Drop{3, 157}, Drop{7, 233},
                                         Drop{12, 301}));

TEST(RollbackResume, OnlyAFreshSessionResumes) {
    ToyMatch match;
    RollbackSession session(match, 0);
    session.advance({});
    MatchSnapshot snapshot;
    snapshot.step = 50;
    session.resumeAt(snapshot);
    EXPECT_EQ(session.step(), 1u);
    EXPECT_EQ(session.firstStep(), 0u);
}

} // namespace
