// The computer opponent's levels. They differ in how quickly it reacts, how well it aims, how
// often it gets out of the way of a shell and whether it hides behind crates; never in what it
// sees or what it may do. The fixed levels are points on one continuous scale from beginner
// (0) to expert (1); the adaptive level moves along it from round to round.
#pragma once

#include <vector>

enum class BotLevel { Beginner, Easy, Normal, Hard, Expert, Adaptive };

struct BotSkill {
    float reaction;    // seconds from a sight to the decision it leads to
    float aimSpread;   // standard deviation of the aim, radians
    float dodgeChance; // of getting out of the way of one shell coming at it
    bool takesCover;   // hides behind a crate when losing
    float range;       // the distance it keeps from the other tank
    float strafe;      // how much it drives across the line of fire (0 to 1)
    float clearMargin; // how far a line of fire must pass a crate's box to count as clear
};

// Where a fixed level lies on the scale; adaptive starts where normal is.
float botLevelScale(BotLevel level);
// The skill at a point of the scale (clamped to 0..1), between the fixed levels around it.
BotSkill botSkillAt(float scale);
BotSkill botSkill(BotLevel level);

// The levels a player may choose, weakest first, adaptive last, and their names on the
// command line.
constexpr int BOT_LEVEL_COUNT = 6;
BotLevel botLevelAt(int index);
const char* botLevelName(BotLevel level);
// The levels' names in that order, as --bot-level and the menu take them.
std::vector<const char*> botLevelNames();
// A level's name; false for anything else.
bool parseBotLevel(const char* text, BotLevel* level);
