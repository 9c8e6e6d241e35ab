// The network match seen on the screens: this process hosts it through the play harness, a
// duel program on a display of its own joins through a relay with a round trip of 100 ms.
// The host's tank answers its key in the very next frame; once both hold the match paused,
// the joiner's tank stands at the same place on both screens.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "app/shell.h"

#include "input/match_step.h"
#include "net/match/network_driver.h"
#include "net/match/network_settings.h"
#include "platform/testing_display.h"
#include "platform/testing_win32.h"
#include "tests/e2e/match_view.h"
#include "tests/support/net_program.h"
#include "tests/support/play_harness.h"
#include "tests/support/udp_relay.h"

namespace {

using namespace match_view;

// The host drives forward from frame 110 to 130, the joiner from 150 to 190; before frame 200
// the host's display is lost for 100 frame steps; Space from 220 holds the match paused on
// both sides.
constexpr int DRIVE = 110, DRIVE_END = 130, JOINER_DRIVES = 150, JOINER_STOPS = 190;
constexpr int AWAY = 200, AWAY_STEPS = 100, PAUSE = 220, END = 260;
// The arena below the overlay, whose round-trip line changes from frame to frame.
constexpr play::Region ARENA = {0, 200, 800, 430};

class NetworkFrames : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        joinerScreen = new net_program::VirtualDisplay;
        uint16_t port = net_program::freePort();
        line = new relay::UdpRelay(port, {50, 0, 0, 0, 0, 5});
        // Without an input delay, which would hold the local tank's first move back.
        setNetworkSettings({false, 0});
        NetworkNotice problem;
        // Unprotected: the joiner needs no pass phrase.
        driver = NetworkDriver::start({true, port, "", std::nullopt, true}, problem).release();
        joiner = new net_program::Program(*joinerScreen,
                                          {"--join", "127.0.0.1:" + std::to_string(line->port())});

        play::Script script;
        script.name = "network_frames";
        script.frames = END;
        script.captures = {DRIVE - 2, DRIVE - 1, DRIVE, END - 1};
        // At the real pace, as the joiner plays: the harness itself runs unpaced.
        for (int frame = 2; frame <= END; ++frame)
            script.inputs.push_back(play::waitRealTime(frame, 22));
        play::hold(script.inputs, SDL_SCANCODE_UP, DRIVE, DRIVE_END);
        play::hold(script.inputs, SDL_SCANCODE_SPACE, PAUSE, END);
        // Frame steps go on while the display is lost, at the real pace, presenting nothing.
        script.inputs.push_back({AWAY, false, [](HWND) {
                                     display_testing::setDisplayLost(true);
                                     for (int step = 0; step < AWAY_STEPS; ++step) {
                                         testing_win32::setClock(timeGetTime() + 25);
                                         frameStep();
                                         std::this_thread::sleep_for(std::chrono::milliseconds(25));
                                     }
                                     display_testing::setDisplayLost(false);
                                 }});
        script.prepare = [] { setMatchDriver(driver); };
        script.onFrame = [](int present) {
            playing[present] = driver->playing();
            tank2At[present] = tank2.worldPosition;
            if (present == JOINER_DRIVES)
                joiner->key("keydown", "w");
            if (present == JOINER_STOPS)
                joiner->key("keyup", "w");
            if (present == END - 1)
                joinerFrame = new display_testing::Frame(joiner->screen());
        };
        played = new play::Played(play::play(script));
        setMatchDriver(nullptr);
        // The host's leave at the end waits for the joiner's acknowledgement, which the
        // joiner writes down at once.
        joinerErrorsInPlay = joiner->errors();
        driver->quit();
    }
    static void TearDownTestSuite() {
        delete played;
        delete joinerFrame;
        delete joiner;
        delete driver;
        delete line;
        delete joinerScreen;
    }

    static const display_testing::Frame& frame(int n) { return played->frame(n); }

    static net_program::VirtualDisplay* joinerScreen;
    static relay::UdpRelay* line;
    static NetworkDriver* driver;
    static net_program::Program* joiner;
    static play::Played* played;
    static display_testing::Frame* joinerFrame;
    static std::map<int, bool> playing;
    static std::map<int, D3DVECTOR> tank2At;
    static std::string joinerErrorsInPlay;
};
net_program::VirtualDisplay* NetworkFrames::joinerScreen = nullptr;
relay::UdpRelay* NetworkFrames::line = nullptr;
NetworkDriver* NetworkFrames::driver = nullptr;
net_program::Program* NetworkFrames::joiner = nullptr;
play::Played* NetworkFrames::played = nullptr;
display_testing::Frame* NetworkFrames::joinerFrame = nullptr;
std::map<int, bool> NetworkFrames::playing;
std::map<int, D3DVECTOR> NetworkFrames::tank2At;
std::string NetworkFrames::joinerErrorsInPlay;

TEST_F(NetworkFrames, TheMatchWasOnBeforeEitherDrove) {
    ASSERT_TRUE(driver);
    EXPECT_EQ(played->exitCode, 0);
    EXPECT_TRUE(playing[DRIVE - 2]) << joiner->errors();
    EXPECT_TRUE(playing[END - 1]);
}

// Under the statistics: the round trip in bright green, the steps simulated again in dark.
TEST_F(NetworkFrames, TheOverlayShowsTheRoundTripAndTheStepsSimulatedAgain) {
    const play::Region roundTrip = {65, 163, 260, 178};
    const play::Region again = {65, 178, 300, 193};
    EXPECT_GT(play::countPixels(frame(DRIVE - 1), roundTrip, play::near({0, 240, 0}, 30)), 30);
    EXPECT_GT(play::countPixels(frame(DRIVE - 1), again, play::near({0, 128, 0}, 30)), 30);
}

TEST_F(NetworkFrames, AHostAwayFromItsDisplayForMoreThanTheSilenceIsNotTakenForGone) {
    EXPECT_TRUE(playing[AWAY]);
    EXPECT_EQ(joinerErrorsInPlay.find("the other player left"), std::string::npos)
        << joinerErrorsInPlay;
}

TEST_F(NetworkFrames, TheLocalTankMovesInTheFirstFrameAfterItsKeyGoesDown) {
    ASSERT_TRUE(playing[DRIVE - 2]);
    // Nothing moves before the key; the frame after it is the first that shows the tank moving.
    EXPECT_EQ(play::countChanged(frame(DRIVE - 2), frame(DRIVE - 1), ARENA), 0);
    EXPECT_GT(play::countChanged(frame(DRIVE - 1), frame(DRIVE), ARENA), 30);
}

TEST_F(NetworkFrames, TheJoinersTankStandsAtTheSamePlaceOnBothScreens) {
    // The joiner's driving reached this side.
    D3DVECTOR before = tank2At[JOINER_DRIVES - 1];
    D3DVECTOR after = tank2At[PAUSE - 1];
    EXPECT_GT(std::abs(after.x - before.x) + std::abs(after.z - before.z), 1.0f);
    ASSERT_TRUE(joinerFrame && joinerFrame->width == 800) << joiner->errors();
    display_testing::savePng(*joinerFrame,
                             play::framePath("network_frames_joiner", END - 1).c_str());
    double hostX = 0, hostY = 0, joinerX = 0, joinerY = 0;
    ASSERT_TRUE(play::densestWindow(frame(END - 1), ARENA, 60, 40, tank2Colour, &hostX, &hostY));
    ASSERT_TRUE(play::densestWindow(*joinerFrame, ARENA, 60, 40, tank2Colour, &joinerX, &joinerY));
    EXPECT_NEAR(hostX, joinerX, 3);
    EXPECT_NEAR(hostY, joinerY, 3);
    // The whole arena agrees, not the tank alone.
    EXPECT_LT(play::countChanged(frame(END - 1), *joinerFrame, ARENA), 800 * 230 / 100);
}

} // namespace
