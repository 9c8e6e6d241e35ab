#include "app/computer_players.h"

#include "app/app_state.h"
#include "app/command_line.h"
#include "bot/adaptive_level.h"
#include "bot/bot_player.h"
#include "game/match_scene.h"
#include "input/local_input.h"
#include "input/player_source.h"
#include "input/rounds.h"
#include "platform/crt_rand.h"

namespace {

// The computer in one tank. Its generator is seeded when it first plays a round, from the
// match's random state at that moment: the match seed itself in the first round. At the
// adaptive level each round's skill follows the score of the rounds before.
class ComputerSeat : public PlayerSource {
  public:
    ComputerSeat(int player, BotLevel level) : player(player), level(level) {}

    uint8_t chooseActions(int) override {
        if (!bot || round != roundScore.round) {
            BotSkill skill = nextSkill(!bot);
            round = roundScore.round;
            uint64_t seed = uint64_t(crt::randState()) * 2 + uint64_t(player);
            bot = std::make_unique<BotPlayer>(player == 0 ? tank1 : tank2,
                                              player == 0 ? tank2 : tank1, skill, seed);
        }
        return bot->chooseActions(player);
    }

  private:
    // The adaptive level starts at normal in the first round it plays and in each new match.
    BotSkill nextSkill(bool first) {
        if (level != BotLevel::Adaptive)
            return botSkill(level);
        int mine = roundScore.wins[player];
        int theirs = roundScore.wins[1 - player];
        if (first || roundScore.round == 1)
            adaptive = AdaptiveLevel(mine, theirs);
        else
            adaptive.followScore(mine, theirs);
        return adaptive.skill();
    }

    int player;
    BotLevel level;
    int32_t round = 0;
    std::unique_ptr<BotPlayer> bot;
    AdaptiveLevel adaptive;
};

// The human's tank beside a computer: either key set and every pad drive it.
class HumanSeat : public PlayerSource {
  public:
    uint8_t chooseActions(int) override { return localActions(0) | localActions(1); }
};

// Asks for the next round a while after a wreck, as a player pressing Return would.
class DemoRounds : public LocalDevice {
  public:
    uint8_t actions(int) override { return 0; }
    bool roundRequested() override {
        if (!roundCanEnd()) {
            wreckClock = -1;
            return false;
        }
        if (wreckClock < 0)
            wreckClock = GameClock;
        if (GameClock - wreckClock < DEMO_ROUND_PAUSE * 1000)
            return false;
        wreckClock = -1;
        return true;
    }

  private:
    float wreckClock = -1;
};

} // namespace

struct ComputerPlayers::Seats {
    std::unique_ptr<PlayerSource> sources[PLAYER_COUNT];
    std::unique_ptr<DemoRounds> demo;
};

ComputerPlayers::ComputerPlayers() = default;

ComputerPlayers::~ComputerPlayers() {
    stop();
}

void ComputerPlayers::start(int tanks, BotLevel level) {
    stop();
    if (tanks == 0)
        return;
    seats = std::make_unique<Seats>();
    const int bits[PLAYER_COUNT] = {COMPUTER_TANK_1, COMPUTER_TANK_2};
    for (int player = 0; player < PLAYER_COUNT; ++player) {
        if (tanks & bits[player])
            seats->sources[player] = std::make_unique<ComputerSeat>(player, level);
        else
            seats->sources[player] = std::make_unique<HumanSeat>();
        setPlayerSource(player, seats->sources[player].get());
    }
    if ((tanks & COMPUTER_TANK_1) && (tanks & COMPUTER_TANK_2)) {
        seats->demo = std::make_unique<DemoRounds>();
        addLocalDevice(seats->demo.get());
    }
}

void ComputerPlayers::stop() {
    if (!seats)
        return;
    for (int player = 0; player < PLAYER_COUNT; ++player)
        setPlayerSource(player, nullptr);
    if (seats->demo)
        removeLocalDevice(seats->demo.get());
    seats.reset();
}
