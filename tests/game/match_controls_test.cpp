// The players' controls on the set-up match, driven by a scripted key table: the fire
// cooldown, pauses, the drive accelerations and their sounds, turning, and the burst at the
// origin. Each test puts the tanks back in their places and the clock at 0.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "game/game_world.h"
#include "game/match_rules.h"
#include "game/match_scene.h"
#include "platform/win32.h"
#include "playfield/gauge.h"
#include "playfield/playfield.h"
#include "playfield/smoke_puff.h"
#include "scene/camera.h"
#include "scene/object_list_testing.h"
#include "scene/shell.h"
#include "tank/tank.h"
#include "tests/support/live_allocations.h"
#include "tests/support/match_stage.h"
#include "tests/support/recording_sound.h"

namespace {

// Length of one game step in seconds. The steps run at 25 ms, so an acceleration of 20 changes a
// speed by 20 * 0.025 = 0.5 in one step.
constexpr float STEP = 0.025f;

// Walks the links to their end, so an empty list, whose head is null, counts as 0.
int count(const ObjectList& list) {
    int n = 0;
    for (ObjectListNode* node = list.head; node; node = node->next)
        ++n;
    return n;
}

// Counts within the log of played sounds, which the fixture's constructor clears. The result is
// therefore the number of shots since the test began, whichever player fired them.
int shotsPlayed() {
    int n = 0;
    for (int sound : playedSounds())
        n += sound == SOUND_SHOT;
    return n;
}

class MatchControls : public testing::Test {
  protected:
    // The stage is asked for first because the lines below reach the playfield through gameWorld's
    // camera. The clock and the times kept from the last step go back to 0 together: a step's
    // length comes from their difference, and resetting one alone would give the next step a wrong
    // length. Cooldowns at 0 mean uncharged guns, so a test that needs a shot at once must set
    // them to 0.6 itself.
    MatchControls() {
        matchStage();
        fillWithRecordingSounds(gameWorld);
        playedSounds().clear();
        MatchStage::releaseAllKeys();
        GameClock = 0;
        matchTime = 0;
        controlsTime = 0;
        StepTime = 0;
        cooldown1 = cooldown2 = 0;
        fireHeld1 = fireHeld2 = 0;
        driveState1 = driveState2 = 0;
        placeTank(tank1, -10, 0, 180);
        placeTank(tank2, 10, 0, 0);
        gaugePanel.healthGauge1.setValue(100);
        gaugePanel.healthGauge2.setValue(100);
        playfield().projectiles.clear();
        playfield().particles.clear();
    }

    // Looked up through the camera at each call, so it may be used only once the match is set up.
    static Playfield& playfield() { return *gameWorld.camera->playfield; }
    static void step() { matchStage().step(); }
};

// The fire control of each player.
struct FireControl {
    // Also becomes the test's name suffix, so it must be unique in the table and made of letters,
    // digits or underscores.
    const char* name;
    float* cooldown;
    // A plain function pointer is enough because the lambdas in the table capture nothing. It
    // hides that one player fires by a mouse flag and the other by a key table entry.
    void (*hold)(bool down);
};

void PrintTo(const FireControl& c, std::ostream* os) {
    *os << c.name;
}

// Each row must pair a player's input with that same player's cooldown. The release test presses
// the one and reads the other.
const FireControl FIRE_CONTROLS[] = {
    {"RightButton", &cooldown1, [](bool down) { rightButtonDown = down; }},
    {"Control", &cooldown2, [](bool down) { KeyTable[VK_CONTROL] = down; }},
};

class FireCooldown : public MatchControls, public testing::WithParamInterface<FireControl> {};

// The cooldown charges from 0 by 0.025 a step and fires at 0.6, which takes 0.6 / 0.025 = 24
// steps. The first shot waits for a full charge as well, hence 24, 48 and 72 and no shot at step
// 1.
TEST_P(FireCooldown, HeldFromTheStartFiresEverySixTenthsOfASecond) {
    GetParam().hold(true);
    std::vector<int> shotSteps;
    for (int n = 1; n <= 72; ++n) {
        int before = shotsPlayed();
        step();
        if (shotsPlayed() > before)
            shotSteps.push_back(n);
    }
    EXPECT_EQ(shotSteps, std::vector<int>({24, 48, 72}));
}

// Follows the cooldown through one release: a step that leaves it alone, 23 steps that stay under
// 0.6, and a 24th that reaches it. After that it holds at exactly 0.6, so a long wait saves up one
// shot and not several.
TEST_P(FireCooldown, AfterAReleaseIsReadyOneStepAndSixTenthsOfASecondLater) {
    float& cooldown = *GetParam().cooldown;
    GetParam().hold(true);
    for (int n = 0; n < 24; ++n)
        step();
    ASSERT_EQ(shotsPlayed(), 1);
    // What the shot left over is read, not assumed to be 0, because adding 0.025 in floats may
    // leave a small remainder.
    float left = cooldown;

    GetParam().hold(false);
    step();
    EXPECT_EQ(cooldown, left) << "the release step only notes the release";
    for (int n = 0; n < 23; ++n)
        step();
    EXPECT_LT(cooldown, 0.6f);
    step();
    EXPECT_EQ(cooldown, 0.6f);
    step();
    EXPECT_EQ(cooldown, 0.6f) << "it charges no further";

    GetParam().hold(true);
    step();
    EXPECT_EQ(shotsPlayed(), 2) << "the next press fires at once";
}

INSTANTIATE_TEST_SUITE_P(Players, FireCooldown, testing::ValuesIn(FIRE_CONTROLS),
                         [](const auto& info) { return std::string(info.param.name); });

// Fire held through a pause: the first step after it fires floor(dt / 0.6) shells, all from
// the same muzzle with the same velocity.
class FireThroughPause : public MatchControls, public testing::WithParamInterface<int> {};

// The control's own time stands still during the pause while the clock runs on, so the first step
// afterwards sees the whole span. With 23 paused steps that is 24 * 0.025 = 0.6 s and one shell,
// with 39 it is 1.0 s and still one, with 100 it is 2.525 s and four.
TEST_P(FireThroughPause, FiresTheShellsOfTheWholePauseAtOnceFromOneMuzzle) {
    const int pauseSteps = GetParam();
    rightButtonDown = 1;
    KeyTable[VK_SPACE] = 1;
    for (int n = 0; n < pauseSteps; ++n)
        step();
    // Holding space keeps the step time at 0, and the held fire button launches nothing meanwhile.
    EXPECT_EQ(StepTime, 0);
    EXPECT_EQ(count(playfield().projectiles), 0);

    KeyTable[VK_SPACE] = 0;
    step();
    const double dt = (pauseSteps + 1) * 0.025;
    // The small addend keeps an exact multiple from rounding down: 0.6 / 0.6 may come out just
    // below 1 in floating point, and floor would then give 0.
    const int expected = int(std::floor(dt / 0.6 + 1e-9));
    EXPECT_EQ(shotsPlayed(), expected);
    ASSERT_EQ(count(playfield().projectiles), expected);
    // The list keeps untyped pointers made from SceneObject pointers, so the cast goes back
    // through SceneObject before it goes down to Shell. The assertion above ensures that there is
    // a head, since the expected count is at least 1 for each pause length used.
    auto* first =
        static_cast<Shell*>(static_cast<SceneObject*>(playfield().projectiles.head->object));
    for (ObjectListNode* node = playfield().projectiles.head; node; node = node->next) {
        auto* shell = static_cast<Shell*>(static_cast<SceneObject*>(node->object));
        EXPECT_EQ(shell->position.x, first->position.x);
        EXPECT_EQ(shell->position.y, first->position.y);
        EXPECT_EQ(shell->position.z, first->position.z);
        EXPECT_EQ(shell->velocity.x, first->velocity.x);
        EXPECT_EQ(shell->velocity.y, first->velocity.y);
        EXPECT_EQ(shell->velocity.z, first->velocity.z);
    }
    float speed =
        std::sqrt(first->velocity.x * first->velocity.x + first->velocity.y * first->velocity.y +
                  first->velocity.z * first->velocity.z);
    // The velocity's direction depends on the muzzle, so only its length is compared with a fixed
    // number.
    EXPECT_NEAR(speed, 50, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(PauseLengths, FireThroughPause, testing::Values(23, 39, 100));

// The drive of tank 2 (W forward, S backward) from a given speed and drive state.
struct DriveCase {
    const char* name;
    float speed;
    int driveState;
    bool forward;
    bool backward;
    // The length of this list also decides how many steps the case runs.
    std::vector<float> speeds; // after each step
    int finalDriveState;
    // The whole sound log in order, so an extra or repeated sound fails the case too.
    std::vector<int> sounds;
};

void PrintTo(const DriveCase& c, std::ostream* os) {
    *os << c.name;
}

class Drive : public MatchControls, public testing::WithParamInterface<DriveCase> {};

// Sets speed and drive state by hand, then holds the keys unchanged for the whole case. The two
// starting values have to agree, because the drive state decides whether a key press starts, goes
// on or brakes.
TEST_P(Drive, AcceleratesAsTheKeysAskAndPullsTowardStandstill) {
    const DriveCase& c = GetParam();
    tank2.speed = c.speed;
    driveState2 = c.driveState;
    KeyTable['W'] = c.forward;
    KeyTable['S'] = c.backward;
    for (size_t n = 0; n < c.speeds.size(); ++n) {
        step();
        EXPECT_NEAR(tank2.speed, c.speeds[n], 1e-4) << "after step " << n + 1;
    }
    EXPECT_EQ(driveState2, c.finalDriveState);
    // Drive state 0 must go with a stopped tank. The moving cases leave tankState unchecked.
    if (c.finalDriveState == 0) {
        EXPECT_EQ(tank2.tankState, TANK_STOPPED);
    }
    EXPECT_EQ(playedSounds(), c.sounds);
}

// At 0.025 s a step, 20 adds 0.5 and 10 adds 0.25. The limits clamp: 9.9 + 0.25 becomes 10 and
// -5.9 - 0.25 becomes -6. A released tank at 0.25 lands on 0 and stops, but one at 0.1 goes to
// -0.15, is pulled back to 0.1 and keeps swinging with drive state 1. Braking from 0.5 takes off
// 30 * 0.025 = 0.75 and gives -0.25.
INSTANTIATE_TEST_SUITE_P(
    Cases, Drive,
    testing::Values(
        // 20 from rest, 10 once moving (20 less the pull of 10).
        DriveCase{"ForwardFromRest", 0, 0, true, false, {0.5f, 0.75f, 1.0f}, 1, {SOUND_START}},
        DriveCase{"BackwardFromRest", 0, 0, false, true, {-0.5f, -0.75f}, -1, {SOUND_START}},
        DriveCase{"ReleasedForward", 5, 1, false, false, {4.75f, 4.5f}, 1, {}},
        DriveCase{"ReleasedBackward", -5, -1, false, false, {-4.75f, -4.5f}, -1, {}},
        DriveCase{"TopSpeed", 9.9f, 1, true, false, {10, 10}, 1, {}},
        DriveCase{"TopBackwardSpeed", -5.9f, -1, false, true, {-6, -6}, -1, {}},
        // Pressing backward while driving forward: 30 until below zero, then 10.
        DriveCase{"BrakeFromForward", 0.5f, 1, false, true, {-0.25f, -0.5f}, -1, {SOUND_BRAKE}},
        DriveCase{"LandsInTheStandstillWindow", 0.25f, 1, false, false, {0}, 0, {}},
        DriveCase{"JumpsOverTheStandstillWindow",
                  0.1f,
                  1,
                  false,
                  false,
                  {-0.15f, 0.1f, -0.15f, 0.1f},
                  1,
                  {}},
        // Both keys: forward then backward switch the state twice in every step.
        DriveCase{"BothKeysFromRest",
                  0,
                  0,
                  true,
                  true,
                  {0, 0},
                  0,
                  {SOUND_START, SOUND_BRAKE, SOUND_START, SOUND_BRAKE}}),
    [](const auto& info) { return std::string(info.param.name); });

// Each step takes off 0.75, so 5 falls to -0.25 in the seventh step, and the step after the loop
// takes off only 0.25. The brake sounds once, at the change of direction.
TEST_F(MatchControls, BackwardWhileDrivingForwardBrakesAtThirtyUntilBelowZero) {
    tank2.speed = 5;
    driveState2 = 1;
    KeyTable['S'] = 1;
    float speed = 5;
    int steps = 0;
    // The step limit ends the loop if the tank never slows down.
    while (speed > 0 && steps < 100) {
        step();
        EXPECT_NEAR(tank2.speed, speed - 30 * STEP, 1e-4);
        // Taking over the real speed keeps rounding errors from adding up across the steps.
        speed = tank2.speed;
        ++steps;
    }
    step();
    EXPECT_NEAR(tank2.speed, speed - 10 * STEP, 1e-4);
    EXPECT_EQ(playedSounds(), std::vector<int>({SOUND_BRAKE}));
}

// Which way a tank's forward axis has turned after some steps: -1, 0 or +1.
int turnedBy(Tank& tank, int steps) {
    // One matrix element stands for the heading. That works for the short turns here; a turn long
    // enough to bring the element back to its old value would read as 0.
    float before = tank.world._13;
    for (int n = 0; n < steps; ++n)
        matchStage().step();
    float change = tank.world._13 - before;
    return std::fabs(change) < 1e-4f ? 0 : change > 0 ? 1 : -1;
}

struct TurnCase {
    const char* name;
    bool left;
    bool right;
};

void PrintTo(const TurnCase& c, std::ostream* os) {
    *os << c.name;
}

class Turn : public MatchControls, public testing::WithParamInterface<TurnCase> {};

// Runs for single keys as well: equal flags must leave the heading and the state alone, a single
// key must change both. The direction is left to the next test.
TEST_P(Turn, BothKeysTurnNothing) {
    KeyTable['A'] = GetParam().left;
    KeyTable['D'] = GetParam().right;
    int turned = turnedBy(tank2, 8);
    if (GetParam().left == GetParam().right) {
        EXPECT_EQ(turned, 0);
        EXPECT_NE(tank2.tankState, TANK_TURNING);
    } else {
        EXPECT_NE(turned, 0);
        EXPECT_EQ(tank2.tankState, TANK_TURNING);
    }
}

TEST_F(MatchControls, TheTwoTurnKeysTurnOppositeWays) {
    KeyTable['A'] = 1;
    int left = turnedBy(tank2, 8);
    // The keys and the tank's place are both put back, so that the second turn starts from the
    // same heading as the first.
    MatchStage::releaseAllKeys();
    placeTank(tank2, 10, 0, 0);
    KeyTable['D'] = 1;
    int right = turnedBy(tank2, 8);
    EXPECT_EQ(left, -right);
    // Needed because two turns of 0 would also pass as opposites.
    EXPECT_NE(left, 0);
}

INSTANTIATE_TEST_SUITE_P(Keys, Turn,
                         testing::Values(TurnCase{"Left", true, false},
                                         TurnCase{"Right", false, true},
                                         TurnCase{"Both", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The burst at the world's origin: only a shot of tank 1 while it overlaps tank 2.
struct OriginBurstCase {
    const char* name;
    bool tank1Fires;
    bool overlapping;
    bool burst;
};

void PrintTo(const OriginBurstCase& c, std::ostream* os) {
    *os << c.name;
}

class OriginBurst : public MatchControls, public testing::WithParamInterface<OriginBurstCase> {};

TEST_P(OriginBurst, OnlyWhenTankOneFiresOverlappingTankTwo) {
    const OriginBurstCase& c = GetParam();
    // One unit from tank 1's place at -10, close enough to overlap; the assertion below confirms
    // it before the shot.
    if (c.overlapping)
        placeTank(tank2, -10, 1, 90);
    ASSERT_EQ(tank1.overlaps(&tank2), c.overlapping);
    // Both guns are fully charged, so a single call of the controls fires.
    cooldown1 = cooldown2 = 0.6f;
    if (c.tank1Fires)
        rightButtonDown = 1;
    else
        KeyTable[VK_CONTROL] = 1;

    // Only the controls run here, not a whole step, so the particles are counted where the shot
    // left them. The exact comparison with 0 below relies on that.
    GameClock += 25;
    playerControls(GameClock * 0.001f);
    matchTime = GameClock * 0.001f;

    ASSERT_EQ(shotsPlayed(), 1);
    int atOrigin = 0;
    for (ObjectListNode* node = playfield().particles.head; node; node = node->next) {
        auto* puff = static_cast<SmokePuff*>(node->object);
        atOrigin += puff->position.x == 0 && puff->position.y == 0 && puff->position.z == 0;
    }
    // The muzzle makes its own puffs, so a burst of equal size at the origin is half of the total.
    if (c.burst)
        EXPECT_EQ(atOrigin * 2, count(playfield().particles)) << "a burst like the muzzle's";
    else
        EXPECT_EQ(atOrigin, 0);
}

INSTANTIATE_TEST_SUITE_P(Shots, OriginBurst,
                         testing::Values(OriginBurstCase{"TankOneOverlapping", true, true, true},
                                         OriginBurstCase{"TankOneApart", true, false, false},
                                         OriginBurstCase{"TankTwoOverlapping", false, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A shell the projectiles cannot list is released like the muzzle's puffs; the shot still sounds.
TEST_F(MatchControls, AShellTheProjectilesCannotListIsReleased) {
    // Room is made beforehand so that logging the shot does not allocate and upset the balance
    // measured from the next line on.
    playedSounds().reserve(8);
    const long before = liveAllocations();
    setListEntryAllocationFails(true);
    fireShell(&tank1);
    // Switched off before the checks, so that a failing check cannot leave later list entries
    // failing.
    setListEntryAllocationFails(false);
    EXPECT_EQ(playfield().projectiles.head, nullptr);
    EXPECT_EQ(shotsPlayed(), 1);
    EXPECT_EQ(liveAllocations(), before);
}

} // namespace
