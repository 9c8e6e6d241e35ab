// A watcher's frames: the arena stands still while it reaches the host and waits for a match
// (and, for a match past its first step, for the state at its newest confirmed step); then it
// plays the players' confirmed inputs a few steps behind them, pictures and sounds,
// with no input of its own (a watcher that came late catches up silently). When a match ends
// it waits for the host's next; when the host goes away it says so and stays until Escape.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "input/match_state.h"
#include "input/match_step.h"
#include "net/match/digest_log.h"
#include "net/match/match_rollback_game.h"
#include "net/match/network_notices.h"
#include "net/match_secret.h"
#include "net/net_link.h"
#include "net/state_transfer.h"
#include "net/watch_feed.h"

struct WatchOptions {
    std::string address;
    uint16_t port = 0;
    std::optional<MatchSecret> secret;
};

class WatchDriver : public MatchDriver {
  public:
    // Starts the connection; nothing when it cannot, with the reason.
    static std::unique_ptr<WatchDriver> start(const WatchOptions& options,
                                              NetworkNotice& problem);
    ~WatchDriver() override;

    HRESULT runFrame(IDirect3DDevice7* device) override;
    const char* notice() override;
    void frameWithoutDisplay() override;
    // Tells the host that this watcher goes.
    void quit();
    // 1 once refused or the host never answered.
    int exitCode() const { return exitCode_; }

  private:
    enum class Phase { CONNECTING, WAITING, WATCHING, STOPPED };
    WatchDriver(std::unique_ptr<NetLink> link, const WatchOptions& options);
    void show(const NetworkNotice& notice);
    void preview(IDirect3DDevice7* device);
    void knowBehaviour(IDirect3DDevice7* device);
    void connect(uint32_t nowMs);
    // The host's messages, and this watcher's answer.
    void takeIn(uint32_t nowMs);
    bool handle(const std::vector<Message>& received);
    void begin(const WatchStartMessage& start);
    // A chunk of the start's state; the match plays on from it once it is whole.
    void takeState(const TransferChunkMessage& chunk);
    void play(IDirect3DDevice7* device);
    void printFigures() const;

    std::unique_ptr<NetLink> link_;
    WatchOptions options_;
    BuildIdentity identity_;
    Phase phase_ = Phase::CONNECTING;
    WatchFeed feed_;
    std::unique_ptr<MatchRollbackGame> game_;
    std::optional<TransferAssembly> state_; // the start's state, until it is whole
    DigestLog digests_;
    MatchState setUp_;
    bool setUpKept_ = false;
    std::string notice_;
    bool catchingUp_ = false;
    int exitCode_ = 0;
    bool quitAsked_ = false;
    bool quitting_ = false;
    uint32_t lastHolds_ = 0;
    uint32_t heldSent_ = UINT32_MAX;
    uint32_t startedAt_ = 0;
    uint64_t stateBytes_ = 0; // of the states taken, for the figures
};
