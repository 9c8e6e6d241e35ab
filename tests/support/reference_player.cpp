/*
 * Turns each view of the match into one byte of action keys. A decision notes where the target is,
 * picks an older sighting to act on, asks the tactic for a direction, bends it round obstacles and
 * makes drive keys of it; backing out may replace those before the turret and trigger keys are
 * added. The timers run on differences of view.time, so one player must get its views in time
 * order. Every random choice draws from the one seeded generator, so an added or moved draw shifts
 * those after it.
 */
#include "tests/support/reference_player.h"

#include <algorithm>

#include "bot/aim.h"
#include "bot/drive.h"
#include "bot/line_of_fire.h"
#include "game/match_rules.h"
#include "input/step_input.h"

namespace {

constexpr float DEGREES = PI / 180;
constexpr float REACTION = 0.25f;        // seconds its sight of the other tank lags
constexpr float FIRE_CONE = 4 * DEGREES; // fires with the barrel this near the tank it sees
constexpr float AIM_WOBBLE = 1.5f * DEGREES;
constexpr float FIRE_REACH = 70;
constexpr float CHARGE_STOP = 12;
constexpr float STRAFE_RANGE = 25;
constexpr float COVER_BEHIND = 9.5f;
constexpr float PEEK_ASIDE = 8;
constexpr float STUCK_AFTER = 0.4f;
constexpr float BACK_OUT = 0.6f;
// Caps the time one decision may count, so a gap of 2 s takes only 0.1 s off the timers.
constexpr float LONGEST_STEP = 0.1f;

constexpr uint8_t HULL_KEYS =
    ACTION_FORWARD | ACTION_BACKWARD | ACTION_TURN_LEFT | ACTION_TURN_RIGHT;

bool insideRoamExactly(Vec2 p) {
    Vec2 kept = insideRoam(p);
    return kept.x == p.x && kept.z == p.z;
}

} // namespace

const char* tacticName(Tactic tactic) {
    switch (tactic) {
    case Tactic::Stand:
        return "stand";
    case Tactic::Charge:
        return "charge";
    case Tactic::Strafe:
        return "strafe";
    case Tactic::Hide:
        return "hide";
    }
    return "?";
}

ReferencePlayer::ReferencePlayer(const Tank& self, const Tank& target, Tactic tactic, uint64_t seed)
    : selfTank(&self), targetTank(&target), tactic(tactic), random(seed) {
    nextLapse = random.between(2, 8);
}

// The player number is not used: the tanks given to the constructor decide who plays, and both
// must outlive this object.
uint8_t ReferencePlayer::chooseActions(int) {
    return decide(observe(*selfTank, *targetTank, matchTime));
}

// Walks back from the newest sighting to the first that is at least REACTION old; if none is, the
// oldest one serves. At 60 decisions a second that is about 15 entries back, and the 32 entries
// span about half a second. Much shorter steps would fill the ring with less than REACTION and
// shorten the lag.
Vec2 ReferencePlayer::seenTarget(float now) const {
    Sighting seen = history[(historyHead + HISTORY - 1) % HISTORY];
    for (int back = 1; back <= historyCount; ++back) {
        seen = history[(historyHead + HISTORY - back) % HISTORY];
        if (seen.time <= now - REACTION)
            break;
    }
    return seen.position;
}

// Behind the crate nearest to it, as seen from the other tank, with a spot beside it from
// which the line to the other tank passes the crate.
bool ReferencePlayer::chooseCover(const BotView& view, Vec2 target) {
    float best = 0;
    coverCrate = -1;
    for (int i = 0; i < view.crateCount; ++i) {
        Vec2 away = unit(view.crates[i].centre - target);
        Vec2 spot = view.crates[i].centre + away * COVER_BEHIND;
        float cost = length(spot - view.self.position);
        // best means nothing until a crate has been chosen, hence the test of coverCrate. On equal
        // cost the earlier crate stays.
        if (!insideRoamExactly(spot) || (coverCrate >= 0 && cost >= best))
            continue;
        coverCrate = i;
        best = cost;
    }
    return coverCrate >= 0;
}

Vec2 ReferencePlayer::wanted(const BotView& view, Vec2 target, float dt) {
    Vec2 me = view.self.position;
    Vec2 to = target - me;
    float distance = length(to);
    Vec2 line = unit(to);
    switch (tactic) {
    case Tactic::Stand:
        return {};
    case Tactic::Charge:
        return distance > CHARGE_STOP ? line : Vec2{};
    case Tactic::Strafe: {
        strafeTimer -= dt;
        Vec2 across = leftOf(line) * strafeSign;
        // Turns round when the time is up or when a point 8 units ahead would leave the roaming
        // area. The timer starts at 0, so the first call already flips the sign.
        if (strafeTimer <= 0 || !insideRoamExactly(me + across * 8)) {
            strafeSign = -strafeSign;
            strafeTimer = random.between(2, 4);
            across = across * -1;
        }
        // Drifts back to STRAFE_RANGE while crossing: nothing at 25, 0.25 towards the target at
        // 29, and at most 0.5 from 33 on; below 25 it points away.
        float radial = std::clamp((distance - STRAFE_RANGE) / 8, -1.0f, 1.0f) * 0.5f;
        return unit(across + line * radial);
    }
    case Tactic::Hide: {
        // The crate is chosen once and kept by index, so views must list the crates in the same
        // order. The spots are worked out anew each time and move round the crate with the target.
        // Without a usable crate it stands still and tries again next time.
        if (coverCrate < 0 && !chooseCover(view, target))
            return {};
        const CrateSight& crate = view.crates[coverCrate];
        Vec2 away = unit(crate.centre - target);
        coverSpot = insideRoam(crate.centre + away * COVER_BEHIND);
        peekSpot = insideRoam(coverSpot + leftOf(away) * PEEK_ASIDE);
        peekTimer -= dt;
        if (peekTimer <= 0) {
            peeking = !peeking;
            peekTimer = peeking ? random.between(2, 3) : random.between(1.5f, 2.5f);
        }
        Vec2 way = (peeking ? peekSpot : coverSpot) - me;
        // Within 3 units of the spot the wish shrinks, to half at 1.5, so it eases in.
        return unit(way) * std::min(1.0f, length(way) / 3);
    }
    }
    return {};
}

uint8_t ReferencePlayer::decide(const BotView& view) {
    float dt = started ? std::clamp(view.time - lastTime, 0.0f, LONGEST_STEP) : 0;
    if (!started)
        lastPosition = view.self.position;
    started = true;
    lastTime = view.time;
    // Noted before any early return, so the sightings stay current through a lapse.
    history[historyHead] = {view.time, view.target.position};
    historyHead = (historyHead + 1) % HISTORY;
    historyCount = std::min(historyCount + 1, HISTORY);
    if (view.self.wrecked || view.target.wrecked)
        return 0;

    // Now and then it looks away: the keys it held stay held, and it does not fire.
    nextLapse -= dt;
    if (lapseTimer > 0) {
        lapseTimer -= dt;
        return heldKeys & static_cast<uint8_t>(~ACTION_FIRE);
    }
    if (nextLapse <= 0) {
        // This decision still runs in full; the lapse begins with the next one. nextLapse also
        // counts down during a lapse, so it measures from start to start.
        lapseTimer = random.between(0.3f, 0.9f);
        nextLapse = random.between(3, 8);
    }

    Vec2 me = view.self.position;
    Vec2 target = seenTarget(view.time);
    aimTimer -= dt;
    if (aimTimer <= 0) {
        aimError = random.normal() * AIM_WOBBLE;
        aimTimer = random.between(0.4f, 0.8f);
    }
    float toTarget = angleOf(target - me);

    Vec2 want = avoidObstacles(view, wanted(view, target, dt), -1);
    DriveKeys drive = driveAlong(view.self, want, reverse);
    if (drive.moving)
        reverse = (drive.actions & ACTION_BACKWARD) != 0;
    uint8_t keys = drive.actions;

    // Pressed against something: backs out the other way for a moment.
    bool moved = length(me - lastPosition) > 1e-4f;
    lastPosition = me;
    // Counts only while a drive key is down and the tank stays put; a single step of movement sets
    // it back to 0.
    stuckTime = (keys & (ACTION_FORWARD | ACTION_BACKWARD)) && !moved ? stuckTime + dt : 0;
    if (stuckTime > STUCK_AFTER) {
        stuckTime = 0;
        backOutTimer = BACK_OUT;
        reverse = !reverse;
    }
    if (backOutTimer > 0) {
        backOutTimer -= dt;
        keys = static_cast<uint8_t>((keys & ~HULL_KEYS) |
                                    (reverse ? ACTION_BACKWARD : ACTION_FORWARD));
    }

    // Read after backing out has replaced the hull keys, so the turret is told of the turn really
    // asked for.
    int hullTurn = (keys & ACTION_TURN_LEFT) ? 1 : (keys & ACTION_TURN_RIGHT) ? -1 : 0;
    keys |= turretActions(view.self.barrel, toTarget + aimError, hullTurn, dt);
    float distance = length(target - me);
    // Measured without aimError, which only steers the turret, so a shot can leave slightly off: a
    // barrel 1.5° aside is still within 4°.
    bool onTarget = std::abs(wrapAngle(toTarget - view.self.barrel)) < FIRE_CONE;
    if (onTarget && distance < FIRE_REACH && distance > MUZZLE_REACH &&
        crateBetween(view, muzzleOf(me, view.self.barrel), target, 0) < 0)
        keys |= ACTION_FIRE;
    heldKeys = keys;
    return keys;
}
