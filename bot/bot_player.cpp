/*
 * Turns one view per step into key bits. The view is first stored, then a delayed sighting of the
 * target is taken from the history; a plan, remade when its timer runs out, gives a wanted way,
 * which becomes drive keys, turret keys and perhaps fire. A dodge replaces ordinary driving, and
 * backing out of a jam replaces both. Timers, history and the last pose carry over between calls,
 * so the order of the steps in decide matters.
 */
#include "bot/bot_player.h"

#include <algorithm>

#include "bot/aim.h"
#include "bot/drive.h"
#include "bot/line_of_fire.h"
#include "bot/threat.h"
#include "game/match_rules.h"
#include "input/step_input.h"
#include "playfield/playfield.h"

namespace {

// Caps the time taken off the timers in one step, so a long gap between views does not end a plan
// or a dodge at once.
constexpr float LONGEST_STEP = 0.1f;
constexpr float FIRE_REACH = 70;
constexpr float TARGET_HALF_WIDTH = 1.6f; // the turret's, a little less
constexpr float DODGE_HORIZON = 1.2f;
constexpr float DODGE_LONGEST = 1.0f;
constexpr float DODGE_REACH = 4; // about how far a dodge takes the tank
constexpr float BLOCKED_AFTER = 0.3f;
constexpr float UNSTICK_TIME = 0.7f;
constexpr float IDLE_TURN_LONGEST = 2.0f;
constexpr float STAND_TURN_FROM = 0.5f; // radians off the aim before a standing hull turns
constexpr float AIM_HOLD_WITHIN = 1.2f; // radians
constexpr float AIM_ON = 0.06f;
constexpr float WANT_LAG = 0.3f; // seconds
constexpr float TURN_WAIT_LONGEST = 0.6f;
constexpr float PUSH_START = 8; // from the crate's centre to the tank's
constexpr float PUSH_WITHIN = 11;
constexpr float PUSH_LONGEST = 5;
constexpr float PUSH_AGAIN_AFTER = 2; // seconds after a push's time ran out
constexpr float COVER_HOLD = 3.5f;
constexpr float COVER_AGAIN_AFTER = 7;
constexpr float COVER_REACH = 18;
constexpr float COVER_BEHIND = 9.5f; // clear of the crate with the barrel toward the target
constexpr float CRATE_ROOM = 7;

constexpr uint8_t DRIVE_KEYS = ACTION_FORWARD | ACTION_BACKWARD;
constexpr uint8_t TURN_KEYS = ACTION_TURN_LEFT | ACTION_TURN_RIGHT;

// The sign matches the hullTurn that turretActions expects: left is +1. Left wins if both keys are
// set.
int turnOf(uint8_t actions) {
    if (actions & ACTION_TURN_LEFT)
        return 1;
    if (actions & ACTION_TURN_RIGHT)
        return -1;
    return 0;
}

// A point counts as inside when insideRoam gives it back unchanged, hence the exact comparison.
bool insideRoamExactly(Vec2 p) {
    Vec2 kept = insideRoam(p);
    return kept.x == p.x && kept.z == p.z;
}

// Measures to the crates' centres, not their sides, so room has to cover a crate's half size as
// well as the tank's.
bool clearOfCrates(const BotView& view, Vec2 p, float room) {
    for (int i = 0; i < view.crateCount; ++i)
        if (length(view.crates[i].centre - p) < room)
            return false;
    return true;
}

} // namespace

BotPlayer::BotPlayer(const Tank& self, const Tank& target, BotLevel level, uint64_t seed)
    : BotPlayer(self, target, botSkill(level), seed) {}

// Keeps pointers to both tanks, so they must outlive the player.
BotPlayer::BotPlayer(const Tank& self, const Tank& target, const BotSkill& skill, uint64_t seed)
    : selfTank(&self), targetTank(&target), skill(skill), random(seed) {}

uint8_t BotPlayer::chooseActions(int) {
    return decide(observe(*selfTank, *targetTank, matchTime));
}

// A ring: historyHead is the next slot to write, so the newest sighting sits one before it, and
// once the ring is full the oldest is overwritten.
void BotPlayer::remember(const BotView& view) {
    history[historyHead] = {view.time, view.target.position, view.target.velocity};
    historyHead = (historyHead + 1) % HISTORY;
    historyCount = std::min(historyCount + 1, HISTORY);
}

// The target as it was a reaction time ago: what the decision of this step stands on.
BotPlayer::Sighting BotPlayer::perceivedTarget(float now) const {
    // Adding HISTORY first keeps the index from going negative: head 0 gives slot 47.
    Sighting seen = history[(historyHead + HISTORY - 1) % HISTORY];
    // Walks back from the newest and stops at the first sighting old enough: at time 2.0 with a
    // reaction of 0.45, one from 1.55 or before. Early on, when none is that old, the oldest one
    // held is used.
    for (int back = 1; back <= historyCount; ++back) {
        seen = history[(historyHead + HISTORY - back) % HISTORY];
        if (seen.time <= now - skill.reaction)
            break;
    }
    return seen;
}

// Follows each shell from step to step by where it should have got to, so that each one is
// judged once, a reaction time after it first came into sight.
void BotPlayer::trackShells(const BotView& view) {
    // Built apart because the old list is still being searched. A shell no longer in view is not
    // copied over and so is forgotten.
    SeenShell next[MAX_SHELLS];
    int count = 0;
    float dt = view.time - lastTime;
    for (int i = 0; i < view.shellCount && count < MAX_SHELLS; ++i) {
        const ShellSight& shell = view.shells[i];
        SeenShell seen = {shell.position, shell.velocity, view.time, false};
        for (int k = 0; k < shellCount; ++k) {
            // The old position alone would not match: at speed 50 a step of 0.025 s moves a shell
            // 1.25 units, more than the 0.5 allowed.
            Vec2 expected = shells[k].position + shells[k].velocity * dt;
            if (length(expected - shell.position) < 0.5f &&
                length(shells[k].velocity - shell.velocity) < 0.5f) {
                // Carries over firstSeen and judged, so the reaction time is not restarted and the
                // shell is not judged twice.
                seen = shells[k];
                seen.position = shell.position;
                break;
            }
        }
        next[count++] = seen;
    }
    std::copy(next, next + count, shells);
    shellCount = count;

    for (int k = 0; k < shellCount; ++k) {
        SeenShell& seen = shells[k];
        // The small allowance keeps float rounding of the times from delaying the judgement by a
        // step.
        if (seen.judged || view.time - seen.firstSeen < skill.reaction - 1e-4f)
            continue;
        ShellThreat threat =
            threatOf({seen.position, seen.velocity}, view.self.position, DODGE_HORIZON);
        // A shell that is no threat yet stays unjudged and is looked at again next step, as the
        // tank may drive into its path.
        if (!threat.coming)
            continue;
        // Set before the draw, so each shell gets one draw. Drawing again every step would raise
        // the real chance far above dodgeChance.
        seen.judged = true;
        if (random.uniform() >= skill.dodgeChance)
            continue;
        Vec2 forward = direction(view.self.heading);
        bool ahead = dot(threat.away, forward) >= 0;
        // Never out of one shell's path into the wall.
        Vec2 end = view.self.position + forward * (ahead ? DODGE_REACH : -DODGE_REACH);
        if (std::abs(end.x) > ARENA_HALF_X - 1 || std::abs(end.z) > ARENA_HALF_Z - 1)
            ahead = !ahead;
        dodgeGear = ahead ? ACTION_FORWARD : ACTION_BACKWARD;
        // Holds the dodge 0.3 s past the shell's arrival: an arrival in 0.4 s gives 0.7 s. A later
        // threat in this loop replaces the gear and time of an earlier one.
        dodgeTimer = std::min(threat.arrival + 0.3f, DODGE_LONGEST);
    }
}

// Plans to shove a crate sideways off the line to the target, starting from its opposite side.
// From (0, 0) with the target at (0, 40) and the crate at (2, 10), the nearest point on the line
// is (0, 10), the push is (1, 0) and the start is (-6, 10). On false the current plan is
// unchanged.
bool BotPlayer::planPush(const BotView& view, Vec2 target, int crate) {
    const CrateSight& box = view.crates[crate];
    Vec2 me = view.self.position;
    Vec2 line = unit(target - me);
    Vec2 onLine = me + line * dot(box.centre - me, line);
    Vec2 off = box.centre - onLine;
    // A centre almost on the line gives no usable side, so the push goes left, or right if 6 units
    // to the left would take the crate out of the roaming area.
    Vec2 push = length(off) > 0.5f ? unit(off) : leftOf(line);
    if (length(off) <= 0.5f && !insideRoamExactly(box.centre + push * 6))
        push = push * -1;
    Vec2 start = box.centre - push * PUSH_START;
    // PUSH_START must stay above CRATE_ROOM, or the crate to be pushed would itself rule out the
    // start.
    if (!insideRoamExactly(start) || !clearOfCrates(view, start, CRATE_ROOM) ||
        length(start - target) < 10)
        return false;
    pushing = false;
    pushTimer = PUSH_LONGEST;
    planned = Plan::Push;
    pushCrate = crate;
    pushDirection = push;
    goal = start;
    return true;
}

// Tries sixteen points to both sides, level with the tank or 6 ahead, and takes the nearest one
// that has room and a clear line to the target. If none fits, the plan and goal stay as they were.
bool BotPlayer::planFlank(const BotView& view, Vec2 target) {
    Vec2 me = view.self.position;
    Vec2 line = unit(target - me);
    Vec2 side = leftOf(line);
    bool found = false;
    float best = 0;
    for (float reach : {7.0f, 12.0f, 18.0f, 26.0f})
        for (float sign : {strafeSign, -strafeSign})
            for (float ahead : {0.0f, 6.0f}) {
                Vec2 p = insideRoam(me + side * (sign * reach) + line * ahead);
                if (!clearOfCrates(view, p, CRATE_ROOM) ||
                    crateBetween(view, p, target, skill.clearMargin) >= 0)
                    continue;
                // Measured after insideRoam, which may have moved the point, so a longer reach can
                // still turn out nearer.
                float cost = length(p - me);
                if (!found || cost < best) {
                    found = true;
                    best = cost;
                    goal = p;
                }
            }
    if (found)
        planned = Plan::Flank;
    return found;
}

bool BotPlayer::planCover(const BotView& view, Vec2 target) {
    Vec2 me = view.self.position;
    bool losing = view.self.health + 12 < view.target.health;
    // Under fire means that the other barrel points within 0.15 radians, about 9 degrees, of this
    // tank.
    bool underFire = std::abs(wrapAngle(view.target.barrel - angleOf(me - target))) < 0.15f;
    if (!losing || !underFire)
        return false;
    for (int i = 0; i < view.crateCount; ++i) {
        const CrateSight& box = view.crates[i];
        if (length(box.centre - me) > COVER_REACH)
            continue;
        // On the line from the target through the crate, beyond it: target (0, 0) and crate (0,
        // 20) give (0, 29.5). The first crate in view order that fits is taken, not the nearest.
        Vec2 hide = box.centre + unit(box.centre - target) * COVER_BEHIND;
        if (!insideRoamExactly(hide))
            continue;
        planned = Plan::Cover;
        goal = hide;
        coverTimer = COVER_HOLD;
        // Runs alongside the hold, so about 3.5 s pass between leaving cover and seeking it again.
        coverCooldown = COVER_AGAIN_AFTER;
        return true;
    }
    return false;
}

// Cover and a push under way come first, then new cover, then engaging if the line is clear; a
// blocked line leads to a push, a flank or, failing both, engaging anyway.
void BotPlayer::plan(const BotView& view, Vec2 target) {
    // Drawn once per plan, so the aim stays off by the same angle until the next plan instead of
    // trembling every step.
    aimOffset = random.normal() * skill.aimSpread;
    Vec2 me = view.self.position;
    Vec2 across = leftOf(unit(target - me)) * strafeSign;
    if (strafeTimer <= 0) {
        strafeSign = random.uniform() < 0.5f ? -1.0f : 1.0f;
        strafeTimer = random.between(2, 5);
    } else if (!insideRoamExactly(me + across * 8) || !clearOfCrates(view, me + across * 6, 6)) {
        strafeSign = -strafeSign;
        strafeTimer = random.between(2, 5);
    }

    if (planned == Plan::Cover && coverTimer > 0)
        return;
    // A push goes on only while its own crate is the one in the way; once the line is clear, the
    // code below returns to engaging.
    bool pushOn = planned == Plan::Push && pushTimer > 0;
    if (pushOn && crateBetween(view, me, target, skill.clearMargin) == pushCrate)
        return;
    if (skill.takesCover && coverCooldown <= 0 && planCover(view, target))
        return;
    int blocking = crateBetween(view, me, target, skill.clearMargin);
    if (blocking < 0) {
        planned = Plan::Engage;
        return;
    }
    // pushTimer keeps running below zero, so a new push has to wait 7 s from the start of the
    // last. Its initial -10 lets the first one begin at once.
    if (length(view.crates[blocking].centre - me) < PUSH_WITHIN && pushTimer < -PUSH_AGAIN_AFTER) {
        if (planPush(view, target, blocking))
            return;
    }
    if (!planFlank(view, target))
        planned = Plan::Engage;
}

// The length of the result, at most 1, says how strongly to go that way; zero means stand.
Vec2 BotPlayer::wanted(const BotView& view, Vec2 target) {
    Vec2 me = view.self.position;
    switch (planned) {
    case Plan::Flank:
    case Plan::Cover: {
        Vec2 to = goal - me;
        // Eases off within 3 units of the goal: at 1.5 units the length is 0.5.
        return unit(to) * std::min(1.0f, length(to) / 3);
    }
    case Plan::Push:
        // First drives to the start point; within 2 units of it, switches to the push direction
        // and stays with it.
        if (!pushing && length(goal - me) < 2)
            pushing = true;
        if (pushing)
            return pushDirection;
        return unit(goal - me) * std::min(1.0f, length(goal - me) / 2);
    case Plan::Engage:
        break;
    }
    Vec2 to = target - me;
    float distance = length(to);
    Vec2 line = unit(to);
    // With a range of 32, a distance of 36 gives 0.5 toward the target and 24 or less gives -1,
    // straight away from it.
    float radial = std::clamp((distance - skill.range) / 8, -1.0f, 1.0f);
    // Without strafing, a band of 5 units around the range counts as good enough, so the tank does
    // not creep to and fro.
    if (skill.strafe == 0 && std::abs(distance - skill.range) < 5)
        return {};
    Vec2 want = line * radial + leftOf(line) * (strafeSign * skill.strafe);
    float n = length(want);
    return n > 1 ? want * (1 / n) : want;
}

// Notices a tank that drives or turns and does not move, and backs it out the other way.
uint8_t BotPlayer::unstickKeys(const BotView& view, float dt, uint8_t drive) {
    bool moved = length(view.self.position - lastPosition) > 1e-4f ||
                 std::abs(wrapAngle(view.self.heading - lastHeading)) > 1e-4f;
    // Compares this view with the keys and pose stored by the previous step, so decide must store
    // the new ones after this call.
    if (commandedMove && !moved)
        blockedTime += dt;
    else if (moved)
        blockedTime = 0;
    if (blockedTime > BLOCKED_AFTER) {
        blockedTime = 0;
        uint8_t gear = drive & ACTION_FORWARD ? ACTION_BACKWARD : ACTION_FORWARD;
        // Still stuck while already backing out: the other gear is tried.
        if (unstickTimer > 0)
            gear = unstickKeysHeld & ACTION_FORWARD ? ACTION_BACKWARD : ACTION_FORWARD;
        Vec2 toTarget = view.target.position - view.self.position;
        bool left = cross(direction(view.self.heading), toTarget) > 0;
        unstickKeysHeld = gear | (left ? ACTION_TURN_LEFT : ACTION_TURN_RIGHT);
        unstickTimer = UNSTICK_TIME;
        // Drops the dodge, which would otherwise take over again once the tank is free.
        dodgeTimer = 0;
    }
    if (unstickTimer > 0) {
        unstickTimer -= dt;
        return unstickKeysHeld;
    }
    return drive;
}

uint8_t BotPlayer::decide(const BotView& view) {
    float dt = started ? std::clamp(view.time - lastTime, 0.0f, LONGEST_STEP) : 0;
    if (!started) {
        lastPosition = view.self.position;
        lastHeading = view.self.heading;
    }
    remember(view);
    // Needs the previous view's time, so lastTime is updated after it.
    trackShells(view);
    started = true;
    lastTime = view.time;
    if (view.self.wrecked || view.target.wrecked) {
        // A wreck's standing still must not count as being blocked.
        commandedMove = false;
        return 0;
    }

    Sighting seen = perceivedTarget(view.time);
    // Carries the old sighting forward by the reaction time: 10 units a second and 0.45 s add 4.5
    // units. A steady target is placed about right, while a turn or stop is noticed late.
    Vec2 target = seen.position + seen.velocity * skill.reaction;
    for (float* timer :
         {&planTimer, &coverTimer, &pushTimer, &coverCooldown, &strafeTimer, &dodgeTimer})
        *timer -= dt;
    if (planTimer <= 0) {
        plan(view, target);
        // The spread keeps plans from falling at even intervals: a reaction of 0.45 s gives 0.36
        // to 0.54 s.
        planTimer = skill.reaction * random.between(0.8f, 1.2f);
    }

    Vec2 gun = view.self.position;
    Vec2 aimPoint = leadPoint(gun, target, seen.velocity);
    float aimAngle = angleOf(aimPoint - gun) + aimOffset;

    uint8_t drive = 0;
    Vec2 want = avoidObstacles(view, wanted(view, target), pushing ? pushCrate : -1);
    // A player holds a way for a while: the wanted way follows the plan's with a lag, so that
    // pulls that nearly cancel do not shake the tank back and forth.
    float follow = std::min(1.0f, dt / WANT_LAG);
    // A step of 0.025 s closes about a twelfth of the gap to the new way.
    smoothedWant = smoothedWant + (want - smoothedWant) * follow;
    want = smoothedWant;
    if (dodgeTimer > 0) {
        drive = dodgeGear;
    } else {
        DriveKeys keys = driveAlong(view.self, want, reverse);
        drive = keys.actions;
        // The gear is remembered only from steps that drive, so standing does not change it.
        if (keys.moving)
            reverse = (keys.actions & ACTION_BACKWARD) != 0;
        float off = wrapAngle(aimAngle - view.self.heading);
        if (!keys.moving && keys.turn == 0 && std::abs(off) > STAND_TURN_FROM)
            drive |= off > 0 ? ACTION_TURN_LEFT : ACTION_TURN_RIGHT;
    }
    // Turning where it stands for long is spinning: it drives on instead.
    if ((drive & TURN_KEYS) && !(drive & DRIVE_KEYS))
        idleTurnTime += dt;
    else
        idleTurnTime = 0;
    if (idleTurnTime > IDLE_TURN_LONGEST)
        drive |= reverse ? ACTION_BACKWARD : ACTION_FORWARD;

    // The hull turns faster than the turret: a turn that drags the barrel off its aim waits
    // while the aim is off (for a while), and is held only every other step while it is on.
    float aimError = wrapAngle(aimAngle - view.self.barrel);
    int hullTurn = turnOf(drive);
    // True when the hull would turn the barrel away from the aim: an error of +0.3 with a right
    // turn (-1) gives -0.3. Larger errors and dodges leave the turn alone.
    if (hullTurn != 0 && dodgeTimer <= 0 && static_cast<float>(hullTurn) * aimError <= 0 &&
        std::abs(aimError) < AIM_HOLD_WITHIN) {
        halfTurnPhase = !halfTurnPhase;
        bool waiting = std::abs(aimError) > AIM_ON && turnWaited < TURN_WAIT_LONGEST;
        turnWaited = waiting ? turnWaited + dt : turnWaited;
        if (halfTurnPhase || waiting)
            drive &= static_cast<uint8_t>(~TURN_KEYS);
    } else {
        turnWaited = 0;
    }

    // Comes after the turn is held back, so that the turn used to get free is not removed, and
    // before the turret keys, which allow for the hull's final turn.
    drive = unstickKeys(view, dt, drive);
    commandedMove = (drive & (DRIVE_KEYS | TURN_KEYS)) != 0;
    lastPosition = view.self.position;
    lastHeading = view.self.heading;

    uint8_t actions = drive;
    actions |= turretActions(view.self.barrel, aimAngle, turnOf(drive), dt);

    float distance = length(aimPoint - gun);
    float error = std::abs(wrapAngle(aimAngle - view.self.barrel));
    // The angle the target's half width fills: about 0.08 radians at 20 units, 0.032 at 50. The
    // error is taken from the aim with its offset, so a poor aim still fires, and may miss.
    float tolerance = std::atan2(TARGET_HALF_WIDTH, std::max(distance, 1.0f));
    if (error < tolerance && distance < FIRE_REACH && distance > MUZZLE_REACH) {
        // The line starts at the muzzle, since a crate behind that point cannot stop the shell,
        // and follows the barrel's real angle rather than the wanted one.
        Vec2 muzzle = muzzleOf(gun, view.self.barrel);
        Vec2 end = gun + direction(view.self.barrel) * distance;
        if (crateBetween(view, muzzle, end, skill.clearMargin) < 0)
            actions |= ACTION_FIRE;
    }
    return actions;
}
