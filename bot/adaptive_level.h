// The adaptive level: a point on the level scale that starts at normal and, after each
// round, moves toward the weaker end when the computer won or leads, toward the stronger end
// when it lost or trails, so that the score stays close to even.
#pragma once

#include "bot/bot_level.h"

class AdaptiveLevel {
  public:
    // At normal, from a score of so many wins each.
    explicit AdaptiveLevel(int computerWins = 0, int otherWins = 0)
        : lastComputerWins(computerWins), lastOtherWins(otherWins) {}

    float scale() const { return at; }
    BotSkill skill() const { return botSkillAt(at); }
    // After a round: the computer's and the other player's wins so far (this round's
    // included); the round's outcome is told by the change since the last call.
    void followScore(int computerWins, int otherWins);

  private:
    float at = botLevelScale(BotLevel::Normal);
    int lastComputerWins;
    int lastOtherWins;
};
