#include "bot/bot_level.h"

#include <cstring>

namespace {

struct LevelRow {
    BotLevel level;
    const char* name;
    BotSkill skill;
};

constexpr LevelRow LEVELS[] = {
    {BotLevel::Easy, "easy", {0.45f, 0.075f, 0.2f, false, 32, 0.0f, -0.3f}},
    {BotLevel::Normal, "normal", {0.22f, 0.035f, 0.5f, false, 27, 0.6f, 0.4f}},
    {BotLevel::Hard, "hard", {0.08f, 0.01f, 1.0f, true, 23, 1.0f, 1.0f}},
};

const LevelRow& rowOf(BotLevel level) {
    for (const LevelRow& row : LEVELS)
        if (row.level == level)
            return row;
    return LEVELS[1];
}

} // namespace

const BotSkill& botSkill(BotLevel level) {
    return rowOf(level).skill;
}

bool parseBotLevel(const char* text, BotLevel* level) {
    for (const LevelRow& row : LEVELS)
        if (text && std::strcmp(text, row.name) == 0) {
            *level = row.level;
            return true;
        }
    return false;
}

std::vector<const char*> botLevelNames() {
    std::vector<const char*> names;
    for (const LevelRow& row : LEVELS)
        names.push_back(row.name);
    return names;
}
