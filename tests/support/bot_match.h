// Matches with the computer opponent played headless: the set-up match of match_stage, stepped
// by the match rules with each player's chosen actions written where the rules read them, no
// frame drawn. Each match starts from the set-up one and the match's whole state is restored
// after it, so every match starts from the same untouched start of a match.
#pragma once

#include <cstdint>
#include <optional>

#include "bot/bot_level.h"
#include "tests/support/reference_player.h"

struct SideFigures {
    int shots = 0;
    int hits = 0;             // on the other tank
    int blockedShots = 0;     // fired into a crate that lay between the shell and the other tank
    float pressedSeconds = 0; // driving into something that does not give way
    float longestPress = 0;   // the longest such stretch
    bool spun = false;        // turned a full circle without leaving the spot
};

struct MatchFigures {
    bool played = false; // the match was played
    int winner = -1;     // the player whose opponent was wrecked first; -1: no wreck in time
    float seconds = 0;   // game time of the wreck, or of the limit
    SideFigures side[2]; // by player: 0 drives tank 1, 1 tank 2
};

struct MatchSetup {
    // A player without a level holds heldActions throughout (none: it stands still).
    std::optional<BotLevel> level[2];
    // Instead of a level: a computer at this point of the level scale, or the reference player
    // playing this tactic.
    std::optional<float> scale[2];
    std::optional<Tactic> tactic[2];
    uint8_t heldActions[2] = {};
    uint64_t seed = 1;
    float limitSeconds = 300;
    // Tanks and crates placed anywhere in the arena (from the seed) instead of as set up.
    bool scattered = false;
};

MatchFigures playBotMatch(const MatchSetup& setup);

struct RoundsFigures {
    bool played = false;
    int rounds = 0; // played to a wreck
    int wins[2] = {};
    float scale[2] = {}; // where an adaptive side's level ended
};

// A match of rounds from the setup's start, each round ended by a wreck within the setup's
// limit; an adaptive side plays the adaptive level, whatever else the setup gives it.
RoundsFigures playBotRounds(const MatchSetup& setup, int rounds, const bool adaptive[2]);

// One step of 25 ms of the match with these actions, through the match's step input.
void stepWithActions(uint8_t tank1Actions, uint8_t tank2Actions);
