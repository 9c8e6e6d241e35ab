/*
 * Keeps the set-up state of a match and plays each round from it. noteMatchStart must have run
 * before startNextRound has any effect; noteRoundOutcome scores a wreck once, and matchWinner
 * reads that score against the match length.
 */
#include "input/rounds.h"

#include "game/match_rules.h"
#include "input/match_state.h"
#include "platform/crt_rand.h"
#include "scene/step_clock.h"

RoundScore roundScore;

namespace {

MatchState startState;
bool startTaken = false;
int roundsToWin = 0;

} // namespace

void noteMatchStart() {
    if (startTaken)
        return;
    saveMatchState(startState);
    startTaken = true;
}

bool roundCanEnd() {
    return alive1 == 0 || alive2 == 0;
}

void startNextRound() {
    if (!startTaken || !roundCanEnd())
        return;
    // What goes on from round to round: the score, the clocks the next step measures from and
    // the random sequence.
    RoundScore score = roundScore;
    float clock = GameClock;
    float stepStart = matchTime;
    float controlsStart = controlsTime;
    unsigned int random = crt::randState();
    // Asked before the restore, while roundScore still holds the finished round's score.
    bool won = matchWinner() >= 0;
    restoreMatchState(startState);
    // The restore brings back the score of the set-up too, so the saved one replaces it.
    roundScore = score;
    roundScore.round += 1;
    roundScore.decided = 0;
    if (won)
        roundScore = RoundScore{};
    GameClock = clock;
    matchTime = stepStart;
    controlsTime = controlsStart;
    crt::srand(random);
}

void noteRoundOutcome() {
    // The decided mark stops later steps of the same round from counting the wreck again.
    if (roundScore.decided || !roundCanEnd())
        return;
    roundScore.decided = 1;
    // Both wrecked in the same step: nobody wins the round.
    if (alive1 != 0)
        roundScore.wins[0] += 1;
    else if (alive2 != 0)
        roundScore.wins[1] += 1;
}

void resetRounds() {
    roundScore = RoundScore{};
    startTaken = false;
    startState.bytes.clear();
}

void setMatchLength(int rounds) {
    // Out-of-range lengths are clamped: -3 becomes 0, endless rounds, and 150 becomes 99.
    roundsToWin = rounds < 0 ? 0 : rounds > LONGEST_MATCH ? LONGEST_MATCH : rounds;
}

int matchLength() {
    return roundsToWin;
}

int matchWinner() {
    if (roundsToWin == 0)
        return -1;
    for (int player = 0; player < PLAYER_COUNT; ++player)
        if (roundScore.wins[player] >= roundsToWin)
            return player;
    return -1;
}
