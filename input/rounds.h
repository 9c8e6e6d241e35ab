// Rounds of a match and the score: once a tank is a wreck, the next round starts the match
// over (tanks, crates, gauges and camera as set up, no shells or particles, no wreck notice),
// keeping the score, the clocks and the random generator where they are. A round is won by
// the player whose tank still stands when the other's becomes a wreck. With a match length,
// the first player to win that many rounds wins the match.
#pragma once

#include <cstdint>

#include "input/step_input.h"

struct RoundScore {
    int32_t wins[PLAYER_COUNT] = {};
    int32_t round = 1;   // the round being played, from 1
    int32_t decided = 0; // the round's first wreck has been counted
};

// Part of the whole match state.
extern RoundScore roundScore;

// Keeps the state right after set-up for the rounds to come; only the first call counts.
void noteMatchStart();
// True once a tank of this round is a wreck.
bool roundCanEnd();
// Starts the next round when one may end; otherwise does nothing.
void startNextRound();
// Counts the round's winner once its first wreck happened (after a match update).
void noteRoundOutcome();
// Forgets the set-up state and the score (a new match in the same process: the tests).
void resetRounds();

// The rounds a player must win to win the match; 0 (the default) plays rounds for ever. Set
// before the match is played (the settings, --first-to, a recording's); not part of the
// match state.
constexpr int LONGEST_MATCH = 99;
void setMatchLength(int roundsToWin);
int matchLength();
// The player who has won the match, or -1 while it goes on (always -1 for endless rounds).
// Once it is won, the next round starts a new match: the score back at zero, round 1.
int matchWinner();
