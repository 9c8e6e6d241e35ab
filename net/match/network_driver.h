// The network match as the frames' match driver. While the two programs find each other the
// arena stands still under a line saying so (the host's with the pass phrase of the match's
// secret, the joiner's with the seconds it goes on trying); then every frame runs the
// rollback session's step with the local player's input (either key set, the mouse button, a
// pad). When the joiner leaves or falls silent the host's match stands for REJOIN_MS, waiting
// for a program of the same build and match to join in its place: that one receives the
// newest confirmed state and the inputs since, and both go on from there. A joiner whose host
// fell silent knocks again as long. After that (or at once, when the host's player presses
// Return) the match goes on here as a local match, and a host waits for the next joiner, with
// whom a fresh match begins; when the two sides differ it stops, and a report with the
// recording of the confirmed steps is written where the screenshots go.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "input/match_state.h"
#include "input/match_step.h"
#include "net/match/confirmed_recording.h"
#include "net/match/digest_log.h"
#include "net/match/match_rollback_game.h"
#include "net/match/network_notices.h"
#include "net/match/rejoin_ticket.h"
#include "net/match_secret.h"
#include "net/net_link.h"
#include "net/net_play.h"
#include "net/router_forward.h"
#include "net/state_transfer.h"

constexpr uint16_t DEFAULT_NETWORK_PORT = 24680;

struct NetworkOptions {
    bool hosting = false;
    uint16_t port = DEFAULT_NETWORK_PORT;
    std::string address; // the host's, for a joiner
    // The joiner's secret, from an invite code or the host's pass phrase; the host makes its
    // own.
    std::optional<MatchSecret> secret;
    // The host: without a secret, so that a joiner needs only the address.
    bool unprotected = false;
};

class NetworkDriver : public MatchDriver {
  public:
    // Opens the port or starts the connection; nothing when it cannot, with the reason.
    static std::unique_ptr<NetworkDriver> start(const NetworkOptions& options,
                                                NetworkNotice& problem);
    ~NetworkDriver() override;

    HRESULT runFrame(IDirect3DDevice7* device) override;
    const char* notice() override;
    void frameWithoutDisplay() override;
    // Tells the other side that this one quits.
    void quit();
    // Records the first network match into the writer, its confirmed steps only; the local
    // play after it and any later match are not recorded. Call before the first frame.
    void record(RecordingWriter& writer, uint32_t digestEvery);
    // Whether the recorded match began (a joiner that never reached its host did not).
    bool recordingBegun() const { return recording_ && recording_->begun(); }

    // During the network match: the overlay's figures.
    bool playing() const { return phase_ == Phase::PLAYING; }
    uint32_t roundTripMs() const { return link_->roundTripMs(); }
    uint32_t stepsAgainLastSecond() const { return play_ ? play_->stepsAgainLastSecond() : 0; }
    uint32_t inputDelay() const { return play_ ? play_->inputDelay() : 0; }
    bool inputDelayChosen() const { return play_ && play_->inputDelayChosen(); }
    // How many watch the match: the host's watchers, as the host told its joiner.
    size_t watchers() const { return link_->watchers(); }
    // 1 once the match was refused, never reached or stopped by a divergence.
    int exitCode() const { return exitCode_; }

    // How long a match waits for its dropped player, and a joiner for its silent host.
    static constexpr uint32_t REJOIN_MS = 30000;

  private:
    enum class Phase {
        CONNECTING,
        REJOINING, // the joiner, its host gone silent, knocks again
        RECEIVING, // the joiner takes the state of a match that goes on
        PLAYING,
        AWAITING, // the host waits for its dropped player
        LOCAL,
        STOPPED
    };
    NetworkDriver(std::unique_ptr<NetLink> link, const NetworkOptions& options);
    void show(const NetworkNotice& notice);
    // The waiting host's lines: its port and addresses, and what the router said.
    std::string hostingScreen() const;
    void watchForward();
    // The code for the best address to reach this host: the router's outer one when it
    // forwards, else this machine's.
    std::string inviteCodeNow() const;
    void copyInviteCode();
    void stop(const NetworkNotice& notice);
    void preview(IDirect3DDevice7* device);
    void knowBehaviour(IDirect3DDevice7* device);
    void connect(uint32_t nowMs);
    void begin();
    void playFrame(IDirect3DDevice7* device, uint32_t nowMs);
    void takeEnd();
    void recordConfirmed(bool last);
    void waitAgain();
    void awaitRejoin(uint32_t nowMs);
    void awaitFrame(IDirect3DDevice7* device, uint32_t nowMs);
    void playOnAlone();
    void resumeHost();
    void rejoinHost(uint32_t nowMs);
    void rejoinFrame(IDirect3DDevice7* device, uint32_t nowMs);
    void receive(uint32_t nowMs);
    void resumeJoiner(const MatchSnapshot& snapshot);
    void goLocal(const NetworkNotice& notice);
    void startPlay();
    void renewTicket(uint32_t nowMs, bool now);
    // The match as it stands, drawn without a step taken.
    void holdStill();
    void endAfterLocalSteps();
    void watchLine(uint32_t nowMs);
    std::string writeReport();
    void printFigures() const;

    std::unique_ptr<NetLink> link_;
    std::unique_ptr<RouterForward> forward_;
    ForwardState forwardShown_ = ForwardState::ASKING;
    std::optional<MatchSecret> secret_; // the host's own, for its invite code
    bool copied_ = false;
    NetworkOptions options_;
    std::string passPhrase_; // the host's, shown on its screen only
    BuildIdentity identity_;
    uint64_t behaviour_ = 0; // the behaviour digest in the identity, once known
    Phase phase_ = Phase::CONNECTING;
    std::unique_ptr<MatchRollbackGame> game_;
    std::unique_ptr<NetPlay> play_;
    std::unique_ptr<ConfirmedRecording> recording_;
    DigestLog digests_;
    MatchState setUp_; // the state as set up, kept while the arena is shown before the match
    bool setUpKept_ = false;
    uint64_t startDigest_ = 0;
    std::string notice_;
    uint32_t noticeUntil_ = 0; // a refused joiner's line gives way to the waiting line
    uint32_t refusalsShown_ = 0;
    bool showingRefusal_ = false;
    int exitCode_ = 0;
    bool quitAsked_ = false;
    uint32_t localSteps_ = 0; // since the last network match ended
    bool figuresPrinted_ = false;
    uint32_t matches_ = 0;
    // The line's speed over the last second: frames, and those that waited for input.
    uint32_t secondStart_ = 0;
    uint32_t secondFrames_ = 0;
    uint64_t secondWaitsBefore_ = 0;
    bool tooSlowShown_ = false;
    // A dropped player's match: its snapshot, the chunks that carry it, until when it waits.
    MatchSnapshot snapshot_;
    std::vector<TransferChunkMessage> chunks_;
    bool chunksSent_ = false;
    uint32_t rejoinUntil_ = 0;
    uint32_t transfers_ = 0;
    std::optional<TransferAssembly> assembly_;
    std::vector<Message> early_;   // the other side's messages before the match goes on
    std::vector<Message> arrived_; // what the poll that welcomed this joiner brought along
    uint32_t rejoinStartMs_ = 0;
    uint32_t secondsShown_ = 0;
    float stillClock_ = 0;
    // The joiner's ticket back into its match, renewed while it plays.
    std::optional<RejoinTicket> ticket_;
    uint32_t ticketRenewedAt_ = 0;
};

// The program's identity in the handshake.
BuildIdentity programIdentity();
