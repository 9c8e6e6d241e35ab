/*
 * Turns a level, or a point of the 0 to 1 scale, into a skill by blending two neighbouring rows of
 * a fixed table, and turns levels into names and back. The enum, the table and the names must keep
 * one order, because a level's number is both its index into the names and its place on the scale.
 */
#include "bot/bot_level.h"

#include <algorithm>
#include <cstring>

namespace {

// The fixed levels, weakest first, evenly spaced on the scale.
constexpr BotSkill FIXED[] = {
    {0.60f, 0.110f, 0.00f, false, 34, 0.00f, -0.5f}, // beginner
    {0.45f, 0.075f, 0.20f, false, 32, 0.00f, -0.3f}, // easy
    {0.45f, 0.075f, 0.20f, false, 32, 0.15f, -0.3f}, // normal
    {0.40f, 0.060f, 0.35f, false, 30, 0.25f, 0.6f},  // hard
    {0.08f, 0.010f, 1.00f, true, 23, 0.30f, 1.0f},   // expert
};
constexpr int FIXED_COUNT = sizeof FIXED / sizeof FIXED[0];

constexpr const char* NAMES[BOT_LEVEL_COUNT] = {"beginner", "easy",   "normal",
                                                "hard",     "expert", "adaptive"};

float mix(float a, float b, float t) {
    return a + (b - a) * t;
}

} // namespace

float botLevelScale(BotLevel level) {
    // Adaptive has no row of its own: its number, 5, would give 5 / 4, past the end of the scale.
    if (level == BotLevel::Adaptive)
        return botLevelScale(BotLevel::Normal);
    return static_cast<float>(level) / static_cast<float>(FIXED_COUNT - 1);
}

BotSkill botSkillAt(float scale) {
    float at = std::clamp(scale, 0.0f, 1.0f) * static_cast<float>(FIXED_COUNT - 1);
    // Stops one short of the last row so that low + 1 exists: scale 1 gives at 4, low 3 and t 1,
    // the last row itself. Scale 0.6 gives low 2 and t 0.4, so a range of 31.2.
    int low = std::min(static_cast<int>(at), FIXED_COUNT - 2);
    float t = at - static_cast<float>(low);
    const BotSkill& a = FIXED[low];
    const BotSkill& b = FIXED[low + 1];
    return {mix(a.reaction, b.reaction, t),
            mix(a.aimSpread, b.aimSpread, t),
            mix(a.dodgeChance, b.dodgeChance, t),
            t < 0.5f ? a.takesCover : b.takesCover,
            mix(a.range, b.range, t),
            mix(a.strafe, b.strafe, t),
            mix(a.clearMargin, b.clearMargin, t)};
}

BotSkill botSkill(BotLevel level) {
    return botSkillAt(botLevelScale(level));
}

BotLevel botLevelAt(int index) {
    return static_cast<BotLevel>(std::clamp(index, 0, BOT_LEVEL_COUNT - 1));
}

const char* botLevelName(BotLevel level) {
    return NAMES[static_cast<int>(level)];
}

// Null text matches no name, and on false the caller's level is left as it was.
bool parseBotLevel(const char* text, BotLevel* level) {
    for (int i = 0; i < BOT_LEVEL_COUNT; ++i)
        if (text && std::strcmp(text, NAMES[i]) == 0) {
            *level = botLevelAt(i);
            return true;
        }
    return false;
}

std::vector<const char*> botLevelNames() {
    std::vector<const char*> names;
    for (int index = 0; index < BOT_LEVEL_COUNT; ++index)
        names.push_back(botLevelName(botLevelAt(index)));
    return names;
}
