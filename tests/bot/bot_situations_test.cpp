// Situations set up directly in the match, the computer (tank 2) playing them out through the
// match rules: what it holds and what comes of it, against what a sensible player does.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "bot/bot_player.h"
#include "game/match_scene.h"
#include "input/step_input.h"
#include "playfield/crate.h"
#include "playfield/gauge.h"
#include "tank/tank.h"
#include "tests/support/bot_arena.h"
#include "tests/support/bot_match.h"
#include "tests/support/match_stage.h"

namespace {

// The length of one match step, used to turn step counts into seconds: a situation of 8 seconds
// runs 320 steps.
constexpr float STEP_SECONDS = 0.025f;
constexpr float DEGREES = 3.14159265f / 180;

// What a situation left behind, step by step.
struct Played {
    std::vector<uint8_t> actions;     // the computer's, per step
    std::vector<D3DVECTOR> positions; // tank 2's, after each step
    std::vector<D3DVECTOR> crate1At;  // crate 1's, after each step
    ShellWatch shells;
    // Both health values are read once, after the last step.
    float ownHealth = 0;
    float targetHealth = 0;
    float longestPress = 0;
    // For each shot: its direction less the bearing from the computer to the target.
    std::vector<float> shotLeads;
};

// One row of the table. playOut clears the arena before it calls setUp, so setUp places only what
// the situation needs; check sees the finished play and can also read the tanks and crates as they
// stand at the end.
struct Situation {
    const char* name;
    BotLevel level;
    std::function<void()> setUp;
    uint8_t targetActions; // tank 1 holds these throughout
    float seconds;
    std::function<void(const Played&)> check;
};

// Radians in the ground plane: 0 points along +x and the angle grows toward +z. Headings given to
// placeTank are in degrees.
float bearing(const D3DVECTOR& from, const D3DVECTOR& to) {
    return std::atan2(to.z - from.z, to.x - from.x);
}

// Brings a difference of two angles into the range from minus pi to pi, so that 350 degrees
// becomes -10. Without it two directions on either side of the half turn would seem a whole turn
// apart.
float wrapped(float a) {
    return std::remainder(a, 2 * 3.14159265f);
}

// Runs one situation and records it. In each step the bot chooses from the current state, the
// match moves on with both tanks' actions, and the results are noted, so entry i of each per-step
// vector belongs to the same step.
Played playOut(const Situation& situation) {
    clearArena();
    situation.setUp();
    // The seed is fixed, so a situation does not vary from run to run through the bot's own
    // choices.
    BotPlayer bot(tank2, tank1, situation.level, 42);
    Played played;
    float press = 0;
    D3DVECTOR before = tank2.worldPosition;
    for (int step = 0; step < int(situation.seconds / STEP_SECONDS); ++step) {
        uint8_t actions = bot.chooseActions(1);
        stepWithActions(situation.targetActions, actions);
        // Counted before watch() looks at the shells, so a larger count afterwards means the
        // computer fired in this step.
        size_t shots = played.shells.fired[1].size();
        played.shells.watch();
        if (played.shells.fired[1].size() > shots) {
            const D3DVECTOR& v = played.shells.fired[1].back().velocity;
            // Positive when the shot points to the +z side of a target that lies toward +x. The
            // bearing is taken in the step of the shot, before the target moves on.
            played.shotLeads.push_back(
                wrapped(std::atan2(v.z, v.x) - bearing(tank2.worldPosition, tank1.worldPosition)));
        }
        played.actions.push_back(actions);
        played.positions.push_back(tank2.worldPosition);
        played.crate1At.push_back(crate1.worldPosition);
        bool still =
            std::hypot(tank2.worldPosition.x - before.x, tank2.worldPosition.z - before.z) < 1e-4f;
        // A press lasts while a drive action is held and the tank does not move. One step of
        // movement, or one without a drive action, starts the count again at zero.
        press = (actions & (ACTION_FORWARD | ACTION_BACKWARD)) && still ? press + STEP_SECONDS : 0;
        played.longestPress = std::max(played.longestPress, press);
        before = tank2.worldPosition;
    }
    played.ownHealth = gaugePanel.healthGauge2.value;
    played.targetHealth = gaugePanel.healthGauge1.value;
    // The keys outlive this function, so any still held would carry over into the next test.
    MatchStage::releaseAllKeys();
    return played;
}

// True if a single step before the given time held at least one of the bits: 0.5 seconds covers
// the first 20 steps.
bool anyWithin(const Played& played, float seconds, uint8_t bits) {
    for (size_t i = 0; i < played.actions.size() && i * STEP_SECONDS < seconds; ++i)
        if (played.actions[i] & bits)
            return true;
    return false;
}

// One step with any of the bits is enough, not a hold through the whole span. Expecting false
// therefore demands that no step from "from" up to, but not including, "to" had them.
bool heldBetween(const Played& played, float from, float to, uint8_t bits) {
    for (size_t i = 0; i < played.actions.size(); ++i)
        if (i * STEP_SECONDS >= from && i * STEP_SECONDS < to && (played.actions[i] & bits))
            return true;
    return false;
}

// Shells of the computer's that burst on or beside the crate at (x, z).
int shellsIntoCrate(const Played& played, float x, float z) {
    int n = 0;
    for (const ShellWatch::Seen& shell : played.shells.vanished)
        n += std::hypot(shell.position.x - x, shell.position.z - z) < 4.5f;
    return n;
}

const Situation SITUATIONS[] = {
    {"target behind a crate", BotLevel::Expert,
     [] {
         // Heading 0 faces +x and 180 faces -x, so the tanks face each other with the crate midway
         // on the line between them.
         placeTank(tank2, -22, 0, 0);
         placeTank(tank1, 22, 0, 180);
         placeCrate(crate1, 0, 0, 0);
     },
     0, 8,
     [](const Played& p) {
         // The line is blocked from the start, so a shot in the first half second could only go at
         // the crate. After that the computer has to move to open a line, and the lower target
         // health shows that it did.
         EXPECT_FALSE(anyWithin(p, 0.5f, ACTION_FIRE)) << "fired at the crate";
         EXPECT_EQ(shellsIntoCrate(p, crate1.world._41, crate1.world._43), 0);
         EXPECT_LT(p.targetHealth, 100) << "never found a clear line";
         EXPECT_TRUE(anyWithin(p, 1.5f, ACTION_FORWARD | ACTION_BACKWARD)) << "stood behind it";
     }},
    {"target moving across", BotLevel::Expert,
     [] {
         placeTank(tank2, -25, 0, 0);
         placeTank(tank1, 0, -14, 90); // drives toward +z, across the line of fire
     },
     ACTION_FORWARD, 2.5f,
     [](const Played& p) {
         ASSERT_FALSE(p.shotLeads.empty()) << "never fired";
         // Every shot aims ahead of the target, on the side it moves to, by less than the
         // target's whole crossing.
         for (float lead : p.shotLeads) {
             // The target starts at a bearing of about -29 degrees and drives toward +z, so its
             // bearing grows and a positive lead is one ahead of it.
             EXPECT_GT(lead, 0);
             EXPECT_LT(lead, 25 * DEGREES);
         }
         EXPECT_LE(p.targetHealth, 100 - 2 * 12) << "fewer than two hits";
     }},
    {"shell coming from the side at the front", BotLevel::Expert,
     [] {
         // The turret toward the target, its barrel off the shell's path.
         placeTank(tank2, 0, 10, 0);
         tank2.turretYaw = 90;
         tank2.rotateTurret(0);
         placeTank(tank1, -40, 28, 0);
         // The shell flies toward +z at x 1.5, just ahead of the centre of a tank that faces +x,
         // so backing out is the shorter way.
         launchShell(1.5f, -29, 0, 50);
     },
     0, 1.2f,
     [](const Played& p) {
         EXPECT_TRUE(anyWithin(p, 0.2f, ACTION_BACKWARD)) << "did not back out of its path";
         // A bot that starts back but then changes its mind would return to the shell's path, so
         // one forward step in this span fails.
         EXPECT_FALSE(heldBetween(p, 0.2f, 0.6f, ACTION_FORWARD)) << "drove into it";
         EXPECT_EQ(p.ownHealth, 100) << "hit";
     }},
    {"shell coming from the side at the back", BotLevel::Expert,
     [] {
         placeTank(tank2, 0, 10, 0);
         tank2.turretYaw = 90;
         tank2.rotateTurret(0);
         placeTank(tank1, 40, 28, 0);
         // The mirror of the situation before: at x -1.5 the shell passes behind the centre, and
         // now forward is the shorter way out.
         launchShell(-1.5f, -29, 0, 50);
     },
     0, 1.2f,
     [](const Played& p) {
         EXPECT_TRUE(anyWithin(p, 0.2f, ACTION_FORWARD)) << "did not drive out of its path";
         EXPECT_FALSE(heldBetween(p, 0.2f, 0.6f, ACTION_BACKWARD)) << "backed into it";
         EXPECT_EQ(p.ownHealth, 100) << "hit";
     }},
    {"pinned nose first against a wall", BotLevel::Normal,
     [] {
         // The tank faces the wall at +x and its target is behind it, so driving forward gains
         // nothing and it has to back off or turn.
         placeTank(tank2, 49.5f, 0, 0);
         placeTank(tank1, 10, 0, 0);
     },
     0, 3,
     [](const Played& p) {
         EXPECT_LE(p.longestPress, 0.5f);
         EXPECT_LT(p.positions.back().x, 45) << "still at the wall";
     }},
    {"pinned in a corner beside a crate", BotLevel::Easy,
     [] {
         // Facing +z in the corner, with the crate 7.5 behind it: forward is the wall and straight
         // back is soon blocked too.
         placeTank(tank2, 49.5f, 29.5f, 90);
         placeCrate(crate1, 48, 22, 0);
         placeTank(tank1, 0, 0, 0);
     },
     0, 4,
     [](const Played& p) {
         EXPECT_LE(p.longestPress, 0.8f);
         const D3DVECTOR& end = p.positions.back();
         // Measured from the starting place to the last one, so rocking to and fro in the corner
         // does not pass.
         EXPECT_GT(std::hypot(end.x - 49.5f, end.z - 29.5f), 4) << "still in the corner";
     }},
    {"hemmed in by two crates at its front corners, target behind", BotLevel::Normal,
     [] {
         // The crates stand 3 ahead and 5.3 to either side, the same left and right, so neither
         // way of turning the hull is the open one.
         placeTank(tank2, 0, 0, 0);
         placeCrate(crate1, 3, 5.3f, 0);
         placeCrate(crate2, 3, -5.3f, 0);
         placeTank(tank1, -25, 0, 0);
     },
     0, 5,
     [](const Played& p) {
         EXPECT_LE(p.longestPress, 1);
         EXPECT_LT(p.targetHealth, 100) << "never got its gun round";
     }},
    {"crate close in the line", BotLevel::Normal,
     [] {
         // The crate is only 9 ahead while the target is 38 away, so there is little room to drive
         // round it.
         placeTank(tank2, -14, 0, 0);
         placeTank(tank1, 24, 0, 180);
         placeCrate(crate1, -5, 0, 0);
     },
     0, 8,
     [](const Played& p) {
         EXPECT_EQ(shellsIntoCrate(p, crate1.world._41, crate1.world._43), 0);
         EXPECT_LT(p.targetHealth, 100) << "never cleared its line";
         EXPECT_LE(p.longestPress, 0.5f);
     }},
    {"losing, under the target's gun, beside a crate", BotLevel::Expert,
     [] {
         placeTank(tank2, 0, 0, 0);
         // At 12 a hit, 30 health survives two hits with 6 left and is gone at the third.
         gaugePanel.healthGauge2.setValue(30);
         placeTank(tank1, 25, 0, 180); // its barrel points at tank 2
         // The crate stands off to the side, so the line from the target is open at the start and
         // the tank has to move to get cover.
         placeCrate(crate1, -2, 8, 0);
     },
     0, 4,
     [](const Played& p) {
         // Somewhere on the way it stood with the crate between itself and the target's gun.
         bool hidden = false;
         // One covered step anywhere in the play is enough. The crate's place is taken from the
         // same step as the tank's, since it may have been pushed.
         for (size_t i = 0; i < p.positions.size(); ++i) {
             const D3DVECTOR& at = p.positions[i];
             const D3DVECTOR& crate = p.crate1At[i];
             // The crate's box about its centre then (it turns only when set up).
             float x0 = tank1.world._41 - crate.x, z0 = tank1.world._43 - crate.z;
             float x1 = at.x - crate.x, z1 = at.z - crate.z;
             // Walks the line from the target to the tank in 101 points, with the crate at the
             // origin, and looks for one inside its box of 4 by 4. Over a line of 25 the points
             // lie 0.25 apart, far closer than the box is wide. The product comes before the
             // division, so k / 100 is never cut to a whole number.
             for (int k = 0; k <= 100 && !hidden; ++k) {
                 float x = x0 + (x1 - x0) * k / 100, z = z0 + (z1 - z0) * k / 100;
                 hidden = std::abs(x) < 2 && std::abs(z) < 2;
             }
         }
         EXPECT_TRUE(hidden) << "stayed in the open";
     }},
    {"target directly behind", BotLevel::Expert,
     [] {
         placeTank(tank2, 0, 0, 0);
         placeTank(tank1, -25, 0, 0);
     },
     0, 5,
     [](const Played& p) {
         // Asked of the very first step. With the target straight behind, left and right are
         // equally far, so turning either way passes, with the hull or the turret.
         EXPECT_TRUE(p.actions[0] & (ACTION_TURRET_LEFT | ACTION_TURRET_RIGHT | ACTION_TURN_LEFT |
                                     ACTION_TURN_RIGHT))
             << "did not turn toward it";
         // An ASSERT, because front() below needs at least one shot; it leaves only this check.
         ASSERT_FALSE(p.shells.fired[1].empty()) << "never fired";
         const ShellWatch::Seen& first = p.shells.fired[1].front();
         float aim = std::atan2(first.velocity.z, first.velocity.x);
         // Both angles lie near the half turn here, where the sign flips: 179 less -179 degrees is
         // 358, which wrapped() makes -2.
         EXPECT_LT(std::abs(wrapped(aim - bearing(first.position, tank1.worldPosition))),
                   5 * DEGREES)
             << "fired before the barrel was round";
         EXPECT_LT(p.targetHealth, 100);
     }},
};

class BotSituations : public testing::TestWithParam<Situation> {};

TEST_P(BotSituations, PlaysAsASensiblePlayerDoes) {
    const Situation& situation = GetParam();
    Played played = playOut(situation);
    // Any value turns the trace on, even an empty one. It is printed before the check, so a
    // failing situation has its steps above the failure: step, action bits in hex, then x and z of
    // tank 2 and of crate 1.
    if (std::getenv("DUEL_BOT_TRACE"))
        for (size_t i = 0; i < played.actions.size(); ++i)
            std::printf("%3zu %02x %7.2f %7.2f crate %7.2f %7.2f\n", i, played.actions[i],
                        played.positions[i].x, played.positions[i].z, played.crate1At[i].x,
                        played.crate1At[i].z);
    if (std::getenv("DUEL_BOT_TRACE"))
        for (float lead : played.shotLeads)
            std::printf("lead %.2f degrees\n", lead / DEGREES);
    situation.check(played);
}

INSTANTIATE_TEST_SUITE_P(Table, BotSituations, testing::ValuesIn(SITUATIONS),
                         [](const testing::TestParamInfo<Situation>& info) {
                             // GoogleTest takes only letters, digits and underscores in a
                             // parameter's name, and no two may be alike, so situations must still
                             // differ after this: "target behind a crate" becomes
                             // "target_behind_a_crate".
                             std::string name = info.param.name;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

} // namespace
