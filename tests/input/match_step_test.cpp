// One step's input as a value, on the set-up match: composed from the keyboard it runs the
// same update as the keys do today; the whole-state save and restore and the digest; the
// next round. Every test starts from the same saved state of the one match.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "app/app_state.h"
#include "game/game_world.h"
#include "game/match_rules.h"
#include "game/match_scene.h"
#include "input/local_input.h"
#include "input/match_state.h"
#include "input/match_step.h"
#include "input/player_source.h"
#include "input/rounds.h"
#include "platform/crt_rand.h"
#include "platform/win32.h"
#include "playfield/crate.h"
#include "playfield/gauge.h"
#include "playfield/ground_decal.h"
#include "playfield/playfield.h"
#include "scene/camera.h"
#include "tank/tank.h"
#include "tests/support/match_stage.h"
#include "tests/support/recording_sound.h"
#include "tests/support/saved_match.h"

namespace {

// A scripted step of both players: mostly driving and firing, now and then turning and
// swinging, from a small generator of its own.
StepInput scriptedStep(int step, float clock) {
    // The bits come from the step number alone, so the same step gives the same actions in every
    // run. The product wraps in 32 bits. Step 0 gives x = 0, which leaves tank 1 firing and
    // driving forward and tank 2 just firing.
    uint32_t x = static_cast<uint32_t>(step) * 2654435761u;
    x ^= x >> 13;
    StepInput input;
    input.actions[0] = static_cast<uint8_t>((x & 0x3F) | ACTION_FIRE | ACTION_FORWARD);
    input.actions[1] = static_cast<uint8_t>(((x >> 8) & 0x3F) | ACTION_FIRE);
    // Cleared after the OR above, because x may have set it: tank 1 then drives forward in each
    // scripted step without a backward bit beside it.
    input.actions[0] &= static_cast<uint8_t>(~ACTION_BACKWARD);
    input.clock = clock;
    return input;
}

// The clocks count from GameClock as it is at the call, 25 a step: step 0 runs at GameClock + 25,
// step 2 at GameClock + 75. Build the script while the match stands at the state it will be played
// from.
std::vector<StepInput> script(int steps) {
    std::vector<StepInput> inputs;
    float clock = GameClock;
    for (int step = 0; step < steps; ++step) {
        clock += 25;
        inputs.push_back(scriptedStep(step, clock));
    }
    return inputs;
}

// Each digest is taken after its step. With from above zero the first digest belongs to step from,
// not to step 0, and the match must already be in the state that step starts from.
std::vector<uint64_t> play(const std::vector<StepInput>& inputs, size_t from = 0) {
    std::vector<uint64_t> digests;
    for (size_t step = from; step < inputs.size(); ++step) {
        advanceMatch(&matchStage().device, inputs[step]);
        digests.push_back(matchStateDigest());
    }
    return digests;
}

class MatchStep : public SavedMatchTest {
  protected:
    static void SetUpTestSuite() {
        // Tank 1 turned toward tank 2, its turret off centre, both ready to fire.
        saveMatch(1234, [] {
            placeTank(tank1, -10, 0, 0);
            tank1.turretYaw = 20;
            tank2.turretYaw = -15;
            cooldown1 = cooldown2 = 0.6f;
        });
    }
};

// The right mouse button has a field of its own because it is held in rightButtonDown, not in
// KeyTable.
struct HeldKeys {
    const char* name;
    std::vector<int> keys;
    bool rightButton;
};

const HeldKeys KEY_CASES[] = {
    {"tank 1 forward", {VK_UP}, false},
    {"tank 1 backward", {VK_DOWN}, false},
    {"tank 1 turns left", {VK_LEFT}, false},
    {"tank 1 turns right", {VK_RIGHT}, false},
    {"tank 1 turret left", {VK_NUMPAD7}, false},
    {"tank 1 turret right", {VK_NUMPAD9}, false},
    {"tank 1 centres", {VK_NUMPAD0}, false},
    {"tank 1 fires", {}, true},
    {"tank 2 forward", {'W'}, false},
    {"tank 2 backward", {'S'}, false},
    {"tank 2 turns left", {'A'}, false},
    {"tank 2 turns right", {'D'}, false},
    {"tank 2 turret left", {'Q'}, false},
    {"tank 2 turret right", {'E'}, false},
    {"tank 2 centres", {VK_TAB}, false},
    {"tank 2 fires", {VK_CONTROL}, false},
    {"both drive and fire", {VK_UP, 'W', VK_CONTROL}, true},
    {"paused while driving", {VK_SPACE, VK_UP, 'D'}, false},
};

// Keys add to what is already held, while the mouse button is overwritten. After several calls the
// keys of all of them are down, but the button is as the last call left it.
void holdKeys(const HeldKeys& held) {
    for (int key : held.keys)
        KeyTable[key] = 1;
    rightButtonDown = held.rightButton;
}

// The match as the keys played it before the step input: the frame step's update.
std::vector<uint64_t> playKeysDirectly(const HeldKeys& held, int steps) {
    // This path moves GameClock on by itself and hands updateMatch the time in seconds, a
    // thousandth of the clock. It must step by the same 25 as playKeysComposed, or the two lists
    // of digests could not be compared.
    holdKeys(held);
    std::vector<uint64_t> digests;
    for (int i = 0; i < steps; ++i) {
        GameClock += 25;
        updateMatch(&matchStage().device, GameClock * 0.001f);
        digests.push_back(matchStateDigest());
    }
    return digests;
}

// The same play by way of a StepInput. GameClock is not raised here: advanceMatch takes the clock
// from the input, so the next turn of the loop counts on from there.
std::vector<uint64_t> playKeysComposed(const HeldKeys& held, int steps) {
    holdKeys(held);
    std::vector<uint64_t> digests;
    for (int i = 0; i < steps; ++i) {
        advanceMatch(&matchStage().device, composeLocalStep(GameClock + 25));
        digests.push_back(matchStateDigest());
    }
    return digests;
}

TEST_F(MatchStep, EveryKeyComposedIntoAStepPlaysAsTheKeyItselfDoes) {
    constexpr int STEPS = 12;
    // A run with nothing held, from the same saved state. It is the yardstick for the check below
    // that a case's keys change the play at all; without that, a dead key would pass by being
    // equal in both runs.
    const std::vector<uint64_t> idle = playKeysComposed({"none", {}, false}, STEPS);
    for (const HeldKeys& held : KEY_CASES) {
        SCOPED_TRACE(held.name);
        restoreMatchState(saved());
        MatchStage::releaseAllKeys();
        std::vector<uint64_t> today = playKeysDirectly(held, STEPS);
        ASSERT_NE(today, idle) << "the key changes nothing here: the case shows nothing";
        // The second run needs the same start as the first: the match put back and no key left
        // down. Otherwise a difference could come from the first run instead of from the way the
        // keys are read.
        restoreMatchState(saved());
        MatchStage::releaseAllKeys();
        EXPECT_EQ(playKeysComposed(held, STEPS), today);
        // The keys are the player's again after the steps.
        for (int key : held.keys)
            EXPECT_EQ(KeyTable[key], 1);
        EXPECT_EQ(rightButtonDown, held.rightButton ? 1 : 0);
        MatchStage::releaseAllKeys();
    }
}

// The same script is played twice from the same state, first with the keyboard idle and then with
// every control held, the pause key among them. Equal digests show that no held key leaks into the
// update, and the last checks show that the keys are held again afterwards.
TEST_F(MatchStep, TheStepsInputTakesThePlaceOfTheHeldKeysDuringItsUpdate) {
    std::vector<StepInput> inputs = script(30);
    std::vector<uint64_t> untouched = play(inputs);
    restoreMatchState(saved());
    // Every control of both players held on the keyboard; the inputs say otherwise.
    for (const HeldKeys& held : KEY_CASES)
        holdKeys(held);
    // The last row of KEY_CASES has no mouse button, so the loop above leaves this at 0 and it has
    // to be set again.
    rightButtonDown = 1;
    EXPECT_EQ(play(inputs), untouched);
    EXPECT_EQ(KeyTable['W'], 1);
    EXPECT_EQ(rightButtonDown, 1);
}

// Gives fixed actions that differ from what the keys hold, and notes each player it is asked for,
// so a test can tell both whose actions were asked for and how often.
class Source : public PlayerSource {
  public:
    uint8_t chooseActions(int player) override {
        asked.push_back(player);
        return ACTION_TURRET_LEFT | ACTION_FIRE;
    }
    std::vector<int> asked;
};

TEST_F(MatchStep, APlayerWithASourceTakesItsActionsFromItAndTheOtherFromTheKeys) {
    Source source;
    setPlayerSource(1, &source);
    KeyTable[VK_UP] = 1;
    KeyTable['W'] = 1; // tank 2's key, which its source overrides
    StepInput input = composeLocalStep(GameClock + 25);
    // Taken off before the test ends, since the source lives on this function's stack and the
    // registration would outlast it.
    setPlayerSource(1, nullptr);
    // One composed step asks the source once, for player 1, and not at all for player 0.
    EXPECT_EQ(source.asked, std::vector<int>{1});
    EXPECT_EQ(input.actions[0], ACTION_FORWARD);
    EXPECT_EQ(input.actions[1], ACTION_TURRET_LEFT | ACTION_FIRE);
    // W is still held, so with the source gone tank 2 goes back to its key at the next step.
    EXPECT_EQ(composeLocalStep(GameClock + 25).actions[1], ACTION_FORWARD);
}

class Device : public LocalDevice {
  public:
    uint8_t actions(int player) override { return held[player]; }
    bool pauseHeld() override { return paused; }
    // Reads the request and clears it in one go, so one request is reported once.
    bool roundRequested() override { return std::exchange(requested, false); }
    uint8_t held[PLAYER_COUNT] = {};
    bool paused = false;
    bool requested = false;
};

TEST_F(MatchStep, ALocalDeviceAddsItsActionsItsPauseAndItsRoundRequestToTheKeyboards) {
    Device device;
    addLocalDevice(&device);
    KeyTable[VK_UP] = 1;
    device.held[0] = ACTION_FIRE;
    device.held[1] = ACTION_TURN_LEFT;
    // Tank 1's forward comes from the key and its fire from the device, and the step holds both
    // bits. Tank 2 has no key down, so its turn is the device's alone.
    StepInput input = composeLocalStep(GameClock + 25);
    EXPECT_EQ(input.actions[0], ACTION_FORWARD | ACTION_FIRE);
    EXPECT_EQ(input.actions[1], ACTION_TURN_LEFT);
    EXPECT_EQ(input.pause, 0);
    device.paused = true;
    EXPECT_EQ(composeLocalStep(GameClock + 25).pause, 1);

    device.requested = true;
    EXPECT_EQ(composeLocalStep(GameClock + 25).newRound, 0) << "no wreck yet";
    // A request made too early is used up instead of waiting, so it cannot start a round by itself
    // once a tank is wrecked later.
    EXPECT_FALSE(device.requested) << "the request was taken all the same";
    alive1 = 0;
    device.requested = true;
    EXPECT_EQ(composeLocalStep(GameClock + 25).newRound, 1);
    EXPECT_EQ(composeLocalStep(GameClock + 25).newRound, 0);

    // The device is a local too and must be removed before it goes out of scope. Its turn for tank
    // 2 is still set, so the 0 below shows that it is no longer asked.
    removeLocalDevice(&device);
    EXPECT_EQ(composeLocalStep(GameClock + 25).actions[1], 0);
}

TEST_F(MatchStep, RestoringAtAStepAndPlayingOnGivesTheSameDigestsAsTheFirstTime) {
    std::vector<StepInput> inputs = script(260);
    // Hides the fixture's saved() inside this test. saved[n] is the state before step n, while
    // first[n] is the digest after it.
    std::vector<MatchState> saved(inputs.size());
    const uint64_t start = matchStateDigest();
    std::vector<uint64_t> first;
    for (size_t step = 0; step < inputs.size(); ++step) {
        saveMatchState(saved[step]);
        advanceMatch(&matchStage().device, inputs[step]);
        first.push_back(matchStateDigest());
    }
    // Both lists must hold something at the end of the play, or the restores would not show that
    // particles and shells come back.
    ASSERT_GT(listLength(stagePlayfield().particles), 100u) << "the play made no particles";
    ASSERT_GT(listLength(stagePlayfield().projectiles), 0u) << "the play has no shell in flight";
    // Back in time (fewer particles than now), forward again, and back to the start.
    for (size_t at : {200u, 60u, 240u, 0u}) {
        SCOPED_TRACE(at);
        restoreMatchState(saved[at]);
        // The state before step 60 is the one left by step 59, hence first[59]. Before step 0
        // there is no earlier digest, so the one taken at the start stands in.
        EXPECT_EQ(matchStateDigest(), at == 0 ? start : first[at - 1]);
        // Nine steps are played on from each point. For 240 that is steps 240 to 248, compared
        // with first[240] to first[248], which stays inside the 260 steps of the script. A later
        // point or a longer replay needs a longer script.
        std::vector<StepInput> next(inputs.begin(), inputs.begin() + at + 9);
        std::vector<uint64_t> again = play(next, at);
        EXPECT_EQ(again, std::vector<uint64_t>(first.begin() + at, first.begin() + at + 9));
    }
}

TEST_F(MatchStep, ChangingOneStepsInputPartsTheDigestsAtThatStep) {
    std::vector<StepInput> inputs = script(120);
    std::vector<uint64_t> first = play(inputs);
    struct Change {
        const char* name;
        size_t step;
        void (*change)(StepInput&);
    };
    const Change changes[] = {
        {"tank 2 drives", 50, [](StepInput& s) { s.actions[1] ^= ACTION_FORWARD; }},
        {"tank 1 swings its turret", 80,
         [](StepInput& s) { s.actions[0] ^= ACTION_TURRET_LEFT | ACTION_TURRET_RIGHT; }},
        {"the match pauses", 30, [](StepInput& s) { s.pause = 1; }},
        {"the clock runs further", 99, [](StepInput& s) { s.clock += 25; }},
    };
    // Each change is made to a fresh copy of the script and played from the saved state, so the
    // changes do not add up. The digests must agree for every step before the changed one and
    // differ at that step; what follows is not compared.
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        restoreMatchState(saved());
        std::vector<StepInput> changed = inputs;
        c.change(changed[c.step]);
        std::vector<uint64_t> second = play(changed);
        for (size_t step = 0; step < c.step; ++step)
            ASSERT_EQ(second[step], first[step]) << "step " << step;
        EXPECT_NE(second[c.step], first[c.step]);
    }
}

// Each part is changed alone on the restored state. The digest must move, which shows that the
// part is counted in it, and must come back after the restore, which shows that the part is saved
// as well. A new piece of match state needs a row here.
TEST_F(MatchStep, TheDigestSeesEachPartOfTheState) {
    struct Part {
        const char* name;
        void (*change)();
    };
    const Part parts[] = {
        {"a tank's speed", [] { tank2.speed += 1; }},
        {"a turret", [] { tank1.turretYaw += 1; }},
        {"a track's tread", [] { tank1.leftTrack.phase += 0.1f; }},
        {"a crate", [] { crate2.velocity.x = 0.5f; }},
        {"a gauge", [] { gaugePanel.healthGauge1.setValue(40); }},
        {"the decal", [] { groundDecal.position.x += 1; }},
        {"the camera", [] { gameWorld.camera->world._43 += 1; }},
        {"a rule's value", [] { cooldown2 = 0.1f; }},
        {"the random generator", [] { crt::rand(); }},
        {"the particles", [] { stagePlayfield().spawnExplosion(1, 2, 3); }},
        {"a shell in flight", [] { fireShell(&tank2); }},
        {"the score", [] { roundScore.wins[1] += 1; }},
    };
    const uint64_t before = matchStateDigest();
    for (const Part& part : parts) {
        SCOPED_TRACE(part.name);
        restoreMatchState(saved());
        // Fatal on purpose: if the state is not the starting one, the checks after the change
        // would say nothing about this part.
        ASSERT_EQ(matchStateDigest(), before);
        part.change();
        EXPECT_NE(matchStateDigest(), before);
        restoreMatchState(saved());
        EXPECT_EQ(matchStateDigest(), before) << "the restore did not put it back";
    }
}

// Tank 1 shoots tank 2 to a wreck; returns the steps it took, or -1.
int wreckTank2(float& clock) {
    // Health is lowered so that few hits are needed. Tank 1 has to face tank 2 already, since it
    // does nothing here but fire. The result counts from 0, so a wreck in the first step gives 0
    // and callers test for at least 0.
    gaugePanel.healthGauge2.setValue(5);
    for (int step = 0; step < 200; ++step) {
        StepInput input;
        input.actions[0] = ACTION_FIRE;
        // The clock belongs to the caller and is moved on with each step, so play after the wreck
        // goes on from the time reached here.
        input.clock = clock += 25;
        advanceMatch(&matchStage().device, input);
        if (alive2 == 0)
            return step;
    }
    return -1;
}

TEST_F(MatchStep, TheNextRoundStartsTheMatchOverAfterAWreckAndCountsTheWin) {
    restoreMatchState(saved());
    MatchState start;
    // Taken before the first shot. The state expected after the new round is built from it further
    // down.
    saveMatchState(start);
    float clock = GameClock;
    ASSERT_GE(wreckTank2(clock), 0);
    ASSERT_EQ(roundScore.wins[0], 1);
    ASSERT_EQ(roundScore.wins[1], 0);

    StepInput next;
    next.newRound = 1;
    next.pause = 1; // a paused step updates nothing: what it shows is the round's start
    next.clock = clock += 25;
    advanceMatch(&matchStage().device, next);
    EXPECT_EQ(alive1, 1);
    EXPECT_EQ(alive2, 1);
    EXPECT_EQ(tank2.tankState, TANK_STOPPED);
    EXPECT_EQ(tank2.texture, gameWorld.textures[10]);
    EXPECT_EQ(gaugePanel.healthGauge2.value, 100);
    EXPECT_EQ(listLength(stagePlayfield().particles), 0u);
    EXPECT_EQ(listLength(stagePlayfield().projectiles), 0u);
    EXPECT_EQ(roundScore.round, 2);
    EXPECT_EQ(roundScore.wins[0], 1) << "the score goes on";
    EXPECT_EQ(GameClock, clock) << "the clock goes on";

    // The state is the match start's with the score, the round and the clocks of now.
    MatchState now;
    saveMatchState(now);
    const uint64_t round2 = matchStateDigest();
    // These values are read before the restore, which would overwrite them. Put on top of the
    // match's start they must give the digest of round 2, so anything else that the new round
    // failed to reset would show. The random generator is among them: it runs on from where it was
    // and is not seeded again.
    RoundScore score = roundScore;
    float stepStart = matchTime, controlsStart = controlsTime;
    unsigned int random = crt::randState();
    restoreMatchState(start);
    roundScore = score;
    GameClock = clock;
    matchTime = stepStart;
    controlsTime = controlsStart;
    crt::srand(random);
    EXPECT_EQ(matchStateDigest(), round2);

    // A second request before a wreck changes nothing.
    restoreMatchState(now);
    // Both runs leave from the same state with the same clock and the same pause, and differ in
    // newRound alone. With both tanks alive the two digests must be equal.
    StepInput again = next;
    again.clock = clock += 25;
    advanceMatch(&matchStage().device, again);
    uint64_t withRequest = matchStateDigest();
    restoreMatchState(now);
    again.newRound = 0;
    advanceMatch(&matchStage().device, again);
    EXPECT_EQ(matchStateDigest(), withRequest);
    EXPECT_EQ(roundScore.round, 2);
}

// First to three: the third win ends the match, and the round after it starts a new match
// from the start with the score at zero, the clock going on. Endless rounds count on.
TEST_F(MatchStep, TheThirdWinOfAMatchOfThreeEndsItAndTheNextRoundStartsANewOne) {
    for (int length : {3, 0}) {
        SCOPED_TRACE(length);
        restoreMatchState(saved());
        setMatchLength(length);
        float clock = GameClock;
        StepInput next;
        next.newRound = 1;
        next.pause = 1;
        for (int round = 1; round <= 3; ++round) {
            EXPECT_EQ(matchWinner(), -1) << "round " << round;
            ASSERT_GE(wreckTank2(clock), 0);
            EXPECT_EQ(roundScore.wins[0], round);
            // After the third wreck no round is asked for yet, so that matchWinner can be looked
            // at while the match is still over. The request after the loop then leads to round 1
            // with no wins for length 3, and to round 4 with 3 wins for length 0.
            if (round < 3) {
                next.clock = clock += 25;
                advanceMatch(&matchStage().device, next);
            }
        }
        EXPECT_EQ(matchWinner(), length == 3 ? 0 : -1);
        next.clock = clock += 25;
        advanceMatch(&matchStage().device, next);
        EXPECT_EQ(alive2, 1);
        EXPECT_EQ(roundScore.round, length == 3 ? 1 : 4);
        EXPECT_EQ(roundScore.wins[0], length == 3 ? 0 : 3);
        EXPECT_EQ(matchWinner(), -1);
        EXPECT_EQ(GameClock, clock) << "the clock goes on";
    }
}

TEST_F(MatchStep, ReturnAsksForTheNextRoundOnlyWhenATankIsAWreckAndOncePerPress) {
    KeyTable[VK_RETURN] = 1;
    EXPECT_EQ(composeLocalStep(25).newRound, 0) << "no wreck yet";
    KeyTable[VK_RETURN] = 0;
    // A step with the key up has to be composed in between, though its result is not used. Without
    // it the press below would look like the first one still held down.
    composeLocalStep(30);
    alive2 = 0;
    KeyTable[VK_RETURN] = 1;
    EXPECT_EQ(composeLocalStep(50).newRound, 1);
    EXPECT_EQ(composeLocalStep(75).newRound, 0) << "the same press, still held";
    KeyTable[VK_RETURN] = 0;
    EXPECT_EQ(composeLocalStep(100).newRound, 0);
}

} // namespace
