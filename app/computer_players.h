// The computer at the local game: it takes the tanks the command line gives it, the player of
// the other tank keeps both key sets and every pad, and with two computers a new round starts
// by itself a few seconds after a wreck.
#pragma once

#include <memory>

#include "bot/bot_level.h"

// Seconds from a wreck to the next round when the computer plays both tanks.
constexpr float DEMO_ROUND_PAUSE = 4;

class ComputerPlayers {
  public:
    ComputerPlayers();
    ComputerPlayers(const ComputerPlayers&) = delete;
    ComputerPlayers& operator=(const ComputerPlayers&) = delete;
    ~ComputerPlayers();

    // tanks: COMPUTER_TANK_1 and COMPUTER_TANK_2 bits; 0 leaves the local game as it is.
    void start(int tanks, BotLevel level);
    // Gives every tank back to the local devices.
    void stop();

    struct Seats;

  private:
    std::unique_ptr<Seats> seats;
};
