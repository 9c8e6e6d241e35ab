// The computer opponent's levels. They differ in how quickly it reacts, how well it aims, how
// often it gets out of the way of a shell and whether it hides behind crates; never in what it
// sees or what it may do.
#pragma once

#include <vector>

enum class BotLevel { Easy, Normal, Hard };

struct BotSkill {
    float reaction;    // seconds from a sight to the decision it leads to
    float aimSpread;   // standard deviation of the aim, radians
    float dodgeChance; // of getting out of the way of one shell coming at it
    bool takesCover;   // hides behind a crate when losing
    float range;       // the distance it keeps from the other tank
    float strafe;      // how much it drives across the line of fire (0 to 1)
    float clearMargin; // how far a line of fire must pass a crate's box to count as clear
};

const BotSkill& botSkill(BotLevel level);

// The levels' names in the order from the weakest, as --bot-level and the menu take them.
std::vector<const char*> botLevelNames();

// "easy", "normal" or "hard"; false for anything else.
bool parseBotLevel(const char* text, BotLevel* level);
