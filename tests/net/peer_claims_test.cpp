// What the other side claims is believed only as far as this side can see it: a divergence at
// a step this side never confirmed, and an advantage that asks this side to wait for ever.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "tests/support/net_sides.h"
#include "tests/support/raw_joiner.h"

namespace {

using net_sides::nowMs;

class PeerClaims : public testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        host = NetLink::host(0, net_sides::identity(), 7, error);
        ASSERT_TRUE(host) << error;
        joiner = std::make_unique<raw_joiner::RawJoiner>(host->port(), "test build");
        std::vector<Message> ignored;
        bool welcomed = false;
        for (uint32_t start = nowMs(); !welcomed && nowMs() - start < 3000;) {
            host->poll(nowMs(), ignored);
            welcomed = joiner->service();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_TRUE(welcomed);
        play = std::make_unique<NetPlay>(*host, match, 0, 10);
    }

    // Frames at the pace of 10 ms, the joiner claiming this advantage in its inputs.
    void playFrames(uint32_t frames, int8_t advantage) {
        for (uint32_t frame = 0; frame < frames && play->end() == PlayEnd::NONE; ++frame) {
            InputsMessage inputs{play->session().step(), 0, advantage, {}};
            steps += 1;
            uint32_t first = steps > MAX_INPUT_WINDOW ? steps - MAX_INPUT_WINDOW : 0;
            inputs.firstStep = first;
            for (uint32_t step = first; step < steps; ++step)
                inputs.inputs.push_back(toy::scriptedInput(1, step));
            joiner->send(encodeMessage(inputs), false);
            joiner->service();
            play->frame(toy::scriptedInput(0, play->session().step()), nowMs());
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    std::unique_ptr<NetLink> host;
    std::unique_ptr<raw_joiner::RawJoiner> joiner;
    toy::ToyMatch match;
    std::unique_ptr<NetPlay> play;
    uint32_t steps = 0;
};

TEST_F(PeerClaims, ADivergenceAtAStepThisSideNeverConfirmedIsALeave) {
    playFrames(50, 0);
    joiner->send(encodeMessage(LeaveMessage{LeaveReason::DESYNC, 12345678}), true);
    playFrames(100, 0);
    EXPECT_EQ(play->end(), PlayEnd::LEFT);
}

TEST_F(PeerClaims, AnAdvantageFarBehindDoesNotSlowThisSide) {
    playFrames(400, -127);
    EXPECT_EQ(play->end(), PlayEnd::NONE);
    EXPECT_LT(play->figures().waitedForPace, 5u);
}

} // namespace
