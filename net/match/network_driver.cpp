#include "net/match/network_driver.h"

#include <chrono>
#include <cstdio>

#include "app/app_state.h"
#include "game/game_world.h"
#include "input/action_keys.h"
#include "input/behaviour_digest.h"
#include "input/local_input.h"
#include "input/match_state.h"
#include "input/recorded_match.h"
#include "input/recording.h"
#include "net/invite_code.h"
#include "net/local_addresses.h"
#include "net/match/behaviour_identity.h"
#include "net/match/divergence_report.h"
#include "net/match/network_settings.h"
#include "net/match/set_up_preview.h"
#include "net/match/test_switches.h"
#include "platform/clipboard.h"
#include "platform/crt_rand.h"
#include "platform/win32.h"
#include "resources/translation.h"
#include "scene/key_table.h"

namespace {

constexpr uint32_t REFUSAL_SHOWN_MS = 5000;
// The key that copies the invite code while the host waits.
constexpr int COPY_KEY = 'C';

// Both key sets, the mouse button and the pads drive the local player's tank.
PlayerInput localPlayerInput(int player, uint32_t step) {
    StepInput local = composeLocalStep(0);
    if (networkTestSwitches().scriptedInput)
        return {scriptedActions(player, step), 0};
    PlayerInput input;
    for (int keys = 0; keys < PLAYER_COUNT; ++keys)
        input.actions |= local.actions[keys];
    input.flags = (local.pause ? INPUT_PAUSE : 0) | (local.newRound ? INPUT_NEW_ROUND : 0);
    return input;
}

} // namespace

BuildIdentity programIdentity() {
    std::string build = buildIdentity();
    if (build.size() > MAX_BUILD_IDENTITY)
        build.resize(MAX_BUILD_IDENTITY);
    int32_t version = networkTestSwitches().protocolVersion;
    return {version >= 0 ? static_cast<uint16_t>(version) : PROTOCOL_VERSION, build};
}

std::unique_ptr<NetworkDriver> NetworkDriver::start(const NetworkOptions& options,
                                                    NetworkNotice& problem) {
    BuildIdentity identity = programIdentity();
    std::string error;
    NetworkOptions chosen = options;
    if (chosen.hosting) {
        std::optional<MatchSecret> given = readPassPhrase(networkTestSwitches().passPhrase);
        chosen.secret = chosen.unprotected ? std::nullopt
                        : given            ? given
                                           : std::optional(makeMatchSecret());
    }
    const MatchSecret* secret = chosen.secret ? &*chosen.secret : nullptr;
    uint32_t seed = networkTestSwitches().seed;
    std::unique_ptr<NetLink> link =
        chosen.hosting ? NetLink::host(chosen.port, identity,
                                       seed ? seed : static_cast<uint32_t>(GetTickCount()), error,
                                       secret)
                       : NetLink::join(chosen.address, chosen.port, identity, error, secret);
    if (!link) {
        problem = startProblemNotice(error);
        return nullptr;
    }
    std::unique_ptr<NetworkDriver> driver(new NetworkDriver(std::move(link), chosen));
    if (!chosen.hosting) {
        driver->ticket_.emplace(ticketFolder(), chosen.address, chosen.port);
        driver->link_->setRejoining(driver->ticket_->read());
    }
    return driver;
}

NetworkDriver::NetworkDriver(std::unique_ptr<NetLink> link, const NetworkOptions& options)
    : link_(std::move(link)), options_(options), identity_(programIdentity()) {
    if (options_.hosting && options_.secret)
        passPhrase_ = passPhrase(*options_.secret);
    secret_ = options_.secret;
    options_.secret.reset();
    const NetworkTestSwitches& switches = networkTestSwitches();
    if (options.hosting && networkSettings().routerForwarding && switches.routerForwarding)
        forward_ = std::make_unique<RouterForward>(
            link_->port(), switches.routerLeaseSeconds ? switches.routerLeaseSeconds
                                                       : RouterForward::DEFAULT_LEASE_S);
    show(options.hosting
             ? waitingNotice(link_->port(), localAddresses(), passPhrase_)
             : connectingNotice(options.address, options.port, 0, link_->protectedMatch()));
    if (options.hosting)
        notice_ = hostingScreen();
}

std::string NetworkDriver::hostingScreen() const {
    std::string screen = waitingNotice(link_->port(), localAddresses(), passPhrase_).screen;
    if (forward_)
        screen += "\n" + forwardNotice(forward_->status(), link_->port()).screen;
    // An unprotected match has no secret to invite with: its address is enough.
    if (!secret_)
        return screen;
    screen += "\n" + trWith(N_("Pozv\xe1nka: %s"), {inviteCodeNow()});
    screen += std::string("\n") + (copied_ ? tr("K\xf3"
                                                "d je ve schr\xe1nce")
                                           : tr("C zkop\xedruje k\xf3"
                                                "d do schr\xe1nky"));
    return screen;
}

std::string NetworkDriver::inviteCodeNow() const {
    Invite invite;
    invite.secret = secret_.value_or(MatchSecret{});
    invite.port = link_->port();
    std::optional<std::array<uint8_t, 4>> address = dottedAddress(localAddresses().front());
    if (forward_) {
        ForwardStatus status = forward_->status();
        std::optional<std::array<uint8_t, 4>> outside = dottedAddress(status.externalAddress);
        if (status.state == ForwardState::FORWARDED && outside) {
            address = outside;
            invite.port = status.externalPort;
        }
    }
    if (address)
        invite.address = *address;
    return inviteCode(invite);
}

// The code goes to the clipboard, never to the terminal: it holds the match's secret.
void NetworkDriver::copyInviteCode() {
    if (!secret_)
        return;
    if (setClipboardText(inviteCodeNow().c_str())) {
        copied_ = true;
        std::fprintf(stderr, "duel: the invite code is on the clipboard\n");
    } else {
        std::fprintf(stderr, "duel: the clipboard cannot be had; the invite code is on the "
                             "screen\n");
    }
    if (!showingRefusal_)
        notice_ = hostingScreen();
}

// The router's answer, once it comes (or a lease that could not be renewed), on the terminal
// and in the waiting lines.
void NetworkDriver::watchForward() {
    if (!forward_)
        return;
    ForwardStatus status = forward_->status();
    if (status.state == forwardShown_)
        return;
    forwardShown_ = status.state;
    std::fprintf(stderr, "duel: %s\n", forwardNotice(status, link_->port()).terminal.c_str());
    if (phase_ == Phase::CONNECTING && !showingRefusal_)
        notice_ = hostingScreen();
}

NetworkDriver::~NetworkDriver() {
    quit();
}

void NetworkDriver::show(const NetworkNotice& notice) {
    notice_ = notice.screen;
    std::fprintf(stderr, "duel: %s\n", notice.terminal.c_str());
}

void NetworkDriver::stop(const NetworkNotice& notice) {
    if (ticket_)
        ticket_->remove();
    show(notice);
    phase_ = Phase::STOPPED;
    exitCode_ = 1;
}

const char* NetworkDriver::notice() {
    return notice_.empty() ? nullptr : notice_.c_str();
}

void NetworkDriver::record(RecordingWriter& writer, uint32_t digestEvery) {
    recording_ = std::make_unique<ConfirmedRecording>(writer, digestEvery);
}

// The steps confirmed so far go into the recording; last: the recorded match is over.
void NetworkDriver::recordConfirmed(bool last) {
    if (!recording_ || !play_)
        return;
    recording_->take(play_->session());
    if (last)
        recording_->close();
}

void NetworkDriver::quit() {
    if (phase_ == Phase::PLAYING)
        recordConfirmed(true);
    if (phase_ == Phase::PLAYING && play_)
        play_->quit();
    if (play_ && !figuresPrinted_ && phase_ != Phase::LOCAL) {
        figuresPrinted_ = true;
        printFigures();
    }
}

// The match's figures on standard error as the program ends.
void NetworkDriver::printFigures() const {
    const RollbackSession& session = play_->session();
    const PlayFigures& play = play_->figures();
    LinkFigures link = link_->figures();
    std::fprintf(
        stderr,
        "duel: network figures: steps %u confirmed %u compared %u frames %llu "
        "corrections %llu again %llu deepest %u waited-input %llu waited-pace %llu "
        "away %llu sent %llu received %llu malformed %llu rejected %llu rtt %u delay %u\n",
        session.step(), session.confirmedSteps(), play_->comparedSteps(),
        static_cast<unsigned long long>(play.frames),
        static_cast<unsigned long long>(session.figures().corrections),
        static_cast<unsigned long long>(session.figures().stepsSimulatedAgain),
        session.figures().deepestCorrection, static_cast<unsigned long long>(play.waitedForInput),
        static_cast<unsigned long long>(play.waitedForPace),
        static_cast<unsigned long long>(play.away), static_cast<unsigned long long>(link.bytesSent),
        static_cast<unsigned long long>(link.bytesReceived),
        static_cast<unsigned long long>(link.malformed),
        static_cast<unsigned long long>(play.rejected), link_->roundTripMs(), play_->inputDelay());
}

void NetworkDriver::connect(uint32_t nowMs) {
    if (!rejoinStartMs_)
        rejoinStartMs_ = nowMs;
    // A resume's chunks may come in the poll that brings it.
    arrived_.clear();
    link_->poll(nowMs, arrived_);
    switch (link_->state()) {
    case LinkState::PLAYING:
        begin();
        return;
    case LinkState::REFUSED:
        stop(refusedNotice(link_->refusal(), identity_.version, identity_.build));
        return;
    case LinkState::ENDED:
        stop(unreachableNotice(options_.address, options_.port, link_->protectedMatch()));
        return;
    case LinkState::CONNECTING:
        notice_ = connectingNotice(options_.address, options_.port,
                                   (link_->triesForMs(nowMs) + 999) / 1000, link_->protectedMatch())
                      .screen;
        return;
    case LinkState::WAITING:
    case LinkState::WELCOMED:
        break;
    }
    if (link_->refusals() != refusalsShown_) {
        show(refusedJoinerNotice(link_->refusal(), identity_.version, identity_.build));
        refusalsShown_ = link_->refusals();
        noticeUntil_ = nowMs + REFUSAL_SHOWN_MS;
        showingRefusal_ = true;
    } else if (showingRefusal_ && static_cast<int32_t>(nowMs - noticeUntil_) > 0) {
        showingRefusal_ = false;
        notice_ = hostingScreen();
    }
}

void NetworkDriver::preview(IDirect3DDevice7* device) {
    if (keepOrRestoreSetUp(setUp_, setUpKept_))
        knowBehaviour(device);
    showFirstStepSilently(device);
}

// The identity in the hello: what this program's match does, from the set-up state.
void NetworkDriver::knowBehaviour(IDirect3DDevice7* device) {
    auto start = std::chrono::steady_clock::now();
    behaviour_ = behaviourDigest(device, networkTestSwitches().behaviourDriftStep);
    double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    identity_.build = behaviourIdentity(behaviour_, identity_.build);
    identity_.compared = BEHAVIOUR_DIGEST_CHARACTERS;
    link_->setIdentity(identity_);
    std::fprintf(stderr, "duel: this program's identity: %s (its scripted match took %.1f ms)\n",
                 identity_.build.c_str(), ms);
}

// A fresh session on the link, for a new match or one that goes on from a snapshot.
void NetworkDriver::startPlay() {
    play_.reset();
    game_.reset();
    game_ = std::make_unique<MatchRollbackGame>();
    game_->driftFrom(networkTestSwitches().divergeFromStep);
    play_ = std::make_unique<NetPlay>(*link_, *game_, options_.hosting ? 0 : 1,
                                      static_cast<uint32_t>(NETWORK_STEP_MS));
    int delay = networkSettings().inputDelay;
    play_->setInputDelay(delay == INPUT_DELAY_AUTO ? std::nullopt : std::optional<uint32_t>(delay));
    phase_ = Phase::PLAYING;
    notice_.clear();
    figuresPrinted_ = false;
    tooSlowShown_ = false;
    localSteps_ = 0;
    secondFrames_ = 0;
}

void NetworkDriver::begin() {
    if (link_->resumed()) {
        receive(timeGetTime());
        return;
    }
    if (setUpKept_)
        restoreMatchState(setUp_);
    crt::srand(link_->seed());
    startDigest_ = setUpDigest();
    if (recording_)
        recording_->begin(link_->seed(), startDigest_, behaviour_);
    startPlay();
    renewTicket(timeGetTime(), true);
    matches_ += 1;
    if (matches_ > 1)
        show(newMatchNotice());
    else if (!link_->protectedMatch())
        notice_ = unprotectedNotice().screen;
    std::fprintf(stderr, "duel: the network match begins; this side drives tank %d%s\n",
                 options_.hosting ? 1 : 2,
                 link_->protectedMatch() ? "" : " (the match is unprotected)");
}

// The host, its joiner gone: the match goes on here while it waits for the next one.
void NetworkDriver::waitAgain() {
    link_->listenAgain(static_cast<uint32_t>(GetTickCount()) ^ (matches_ * 0x9e3779b9u));
    NetworkNotice waiting = waitingNotice(link_->port(), localAddresses(), passPhrase_);
    std::fprintf(stderr, "duel: %s\n", waiting.terminal.c_str());
    notice_ += "\n" + waiting.screen;
}

// A line slower than the rollback window covers makes the session wait for inputs: said on
// the screen, with the round trip, while it lasts.
void NetworkDriver::watchLine(uint32_t nowMs) {
    constexpr uint32_t SECOND_MS = 1000;
    constexpr uint32_t WAITED_PERCENT = 10;
    secondFrames_ += 1;
    if (secondFrames_ == 1) {
        secondStart_ = nowMs;
        secondWaitsBefore_ = play_->figures().waitedForInput;
        return;
    }
    if (nowMs - secondStart_ < SECOND_MS)
        return;
    uint64_t waited = play_->figures().waitedForInput - secondWaitsBefore_;
    // Waits on a line whose round trip the window covers come from the other side (away
    // from its display, held off the processor), not from the line.
    uint32_t covered = 2 * (MAX_ROLLBACK_STEPS - 1) * static_cast<uint32_t>(NETWORK_STEP_MS);
    bool slow =
        waited * 100 > uint64_t{secondFrames_} * WAITED_PERCENT && link_->roundTripMs() >= covered;
    secondFrames_ = 0;
    if (slow) {
        NetworkNotice notice = tooSlowNotice(link_->roundTripMs());
        notice_ = notice.screen;
        if (!tooSlowShown_)
            std::fprintf(stderr, "duel: %s\n", notice.terminal.c_str());
        tooSlowShown_ = true;
    } else if (tooSlowShown_) {
        notice_.clear();
        tooSlowShown_ = false;
    }
}

// The joiner's ticket names this match while it plays, so that a program started again with
// the same command asks to come back into it.
void NetworkDriver::renewTicket(uint32_t nowMs, bool now) {
    if (!ticket_ || (!now && nowMs - ticketRenewedAt_ < RejoinTicket::RENEW_MS))
        return;
    ticket_->write(link_->seed());
    ticketRenewedAt_ = nowMs;
}

void NetworkDriver::playFrame(IDirect3DDevice7* device, uint32_t nowMs) {
    renewTicket(nowMs, false);
    game_->setDevice(device);
    const RollbackSession& session = play_->session();
    play_->frame(localPlayerInput(session.localPlayer(), session.step()), nowMs);
    recordConfirmed(false);
    digests_.noteConfirmed(session);
    watchLine(nowMs);
    uint32_t endAfter = networkTestSwitches().endAfterSteps;
    if (endAfter && session.step() - session.firstStep() >= endAfter && !quitAsked_) {
        quitAsked_ = true;
        PostQuitMessage(0);
    }
    takeEnd();
}

// The test switch's step count goes on with the local match after the other side left first.
void NetworkDriver::endAfterLocalSteps() {
    uint32_t endAfter = networkTestSwitches().endAfterSteps;
    localSteps_ += 1;
    if (endAfter && play_ &&
        play_->session().step() - play_->session().firstStep() + localSteps_ >= endAfter &&
        !quitAsked_) {
        quitAsked_ = true;
        PostQuitMessage(0);
    }
}

// The network match over: the other player left or went silent, or the two sides differ.
void NetworkDriver::takeEnd() {
    if (play_->end() != PlayEnd::NONE)
        recordConfirmed(true);
    switch (play_->end()) {
    case PlayEnd::NONE:
        return;
    case PlayEnd::LEFT:
    case PlayEnd::LOST:
        printFigures();
        figuresPrinted_ = true;
        if (options_.hosting)
            awaitRejoin(timeGetTime());
        else if (play_->end() == PlayEnd::LOST)
            rejoinHost(timeGetTime());
        else
            goLocal(leftNotice());
        return;
    case PlayEnd::DIVERGED: {
        std::string report = writeReport();
        game_.reset();
        // Steps counted from 1, as a replay counts them.
        stop(divergedNotice(play_->divergence().step + 1, report));
        return;
    }
    }
}

// The network match over here: it goes on as a local match, and a host waits for a joiner.
void NetworkDriver::goLocal(const NetworkNotice& notice) {
    if (ticket_)
        ticket_->remove();
    game_.reset();
    show(notice);
    phase_ = Phase::LOCAL;
    if (options_.hosting)
        waitAgain();
}

// The host, its joiner gone: the match stands at its newest confirmed step, offered to the
// next joiner of this build and match (the link's secret lets in no other).
void NetworkDriver::awaitRejoin(uint32_t nowMs) {
    snapshot_ = play_->snapshot();
    uint32_t transfer = (static_cast<uint32_t>(GetTickCount()) << 8) ^ ++transfers_;
    chunks_ = transferChunks(transfer, encodeSnapshot(snapshot_));
    if (chunks_.empty() || snapshot_.step > MAX_TRANSFER_STEP) {
        goLocal(leftNotice());
        return;
    }
    link_->listenForRejoin(transfer, snapshot_.step);
    chunksSent_ = false;
    early_.clear();
    rejoinUntil_ = nowMs + REJOIN_MS;
    stillClock_ = GameClock;
    phase_ = Phase::AWAITING;
    secondsShown_ = REJOIN_MS / 1000;
    show(rejoinWaitNotice(secondsShown_));
}

void NetworkDriver::playOnAlone() {
    chunks_.clear();
    goLocal(leftNotice());
}

// A joiner took the dropped player's place and has the whole transfer on its way: both go on
// from the snapshot.
void NetworkDriver::resumeHost() {
    MatchSnapshot snapshot = std::move(snapshot_);
    std::fprintf(stderr, "duel: the state transfer took %u bytes in %zu chunks\n",
                 chunks_.front().total, chunks_.size());
    chunks_.clear();
    startPlay();
    play_->resume(snapshot, std::move(early_));
    early_.clear();
    show(rejoinedNotice(snapshot.step));
}

void NetworkDriver::awaitFrame(IDirect3DDevice7* device, uint32_t nowMs) {
    link_->poll(nowMs, early_);
    if (link_->state() == LinkState::WAITING) {
        chunksSent_ = false;
        early_.clear();
    } else if (!chunksSent_) {
        for (const TransferChunkMessage& chunk : chunks_)
            link_->send(chunk, true);
        link_->flush();
        chunksSent_ = true;
    }
    if (link_->state() == LinkState::PLAYING) {
        resumeHost();
        playFrame(device, nowMs);
        return;
    }
    // Return plays on alone; so does the time running out.
    bool alone = KeyTable[NEXT_ROUND_KEY] == 1 || keyPressedSinceStep(NEXT_ROUND_KEY);
    endAfterLocalSteps();
    if (alone || static_cast<int32_t>(nowMs - rejoinUntil_) >= 0) {
        playOnAlone();
        return;
    }
    uint32_t seconds = (rejoinUntil_ - nowMs + 999) / 1000;
    if (seconds != secondsShown_) {
        secondsShown_ = seconds;
        notice_ = rejoinWaitNotice(seconds).screen;
    }
    holdStill();
}

// The joiner, its host gone silent: the match stands while it knocks again.
void NetworkDriver::rejoinHost(uint32_t nowMs) {
    link_->joinAgain();
    phase_ = Phase::REJOINING;
    rejoinUntil_ = nowMs + REJOIN_MS;
    stillClock_ = GameClock;
    rejoinStartMs_ = nowMs;
    secondsShown_ = REJOIN_MS / 1000;
    show(hostLostNotice(secondsShown_));
}

void NetworkDriver::rejoinFrame(IDirect3DDevice7* device, uint32_t nowMs) {
    link_->poll(nowMs, arrived_);
    switch (link_->state()) {
    case LinkState::PLAYING:
        if (link_->resumed()) {
            receive(nowMs);
        } else {
            // The host began a fresh match: this one is over.
            begin();
            playFrame(device, nowMs);
        }
        return;
    case LinkState::REFUSED:
        stop(refusedNotice(link_->refusal(), identity_.version, identity_.build));
        return;
    case LinkState::ENDED:
        goLocal(hostGoneNotice());
        return;
    default:
        break;
    }
    if (static_cast<int32_t>(nowMs - rejoinUntil_) >= 0) {
        goLocal(hostGoneNotice());
        return;
    }
    uint32_t seconds = (rejoinUntil_ - nowMs + 999) / 1000;
    if (seconds != secondsShown_) {
        secondsShown_ = seconds;
        notice_ = hostLostNotice(seconds).screen;
    }
    holdStill();
}

// The joiner, welcomed into a match that goes on: the host's chunks, until the whole state
// is here.
void NetworkDriver::receive(uint32_t nowMs) {
    const std::optional<ResumeMessage>& resume = link_->resumed();
    std::vector<Message> received = std::move(arrived_);
    arrived_.clear();
    if (phase_ != Phase::RECEIVING) {
        phase_ = Phase::RECEIVING;
        assembly_.emplace(resume->transfer);
        early_.clear();
        if (!rejoinStartMs_)
            rejoinStartMs_ = nowMs;
        rejoinUntil_ = nowMs + REJOIN_MS;
        std::fprintf(stderr, "duel: the host goes on with a match at step %u; taking its state\n",
                     resume->step);
    }
    link_->poll(nowMs, received);
    for (Message& message : received) {
        if (const TransferChunkMessage* chunk = std::get_if<TransferChunkMessage>(&message))
            assembly_->add(*chunk);
        else
            early_.push_back(std::move(message));
    }
    if (link_->state() != LinkState::PLAYING) {
        stop(transferFailedNotice("the host went away"));
        return;
    }
    if (assembly_->broken() || assembly_->refused() > 0) {
        stop(transferFailedNotice("its chunks do not agree"));
        link_->leave({LeaveReason::QUIT, resume->step});
        return;
    }
    if (!assembly_->complete() && static_cast<int32_t>(nowMs - rejoinUntil_) >= 0) {
        stop(transferFailedNotice("it did not all come within " +
                                  std::to_string(REJOIN_MS / 1000) + " s"));
        link_->leave({LeaveReason::QUIT, resume->step});
        return;
    }
    if (!assembly_->complete()) {
        notice_ = receivingNotice(assembly_->heldBytes(), assembly_->total(), resume->step).screen;
        return;
    }
    std::optional<MatchSnapshot> snapshot =
        decodeSnapshot(assembly_->bytes().data(), assembly_->bytes().size());
    size_t bytes = assembly_->bytes().size();
    assembly_.reset();
    if (!snapshot || snapshot->step != resume->step) {
        stop(transferFailedNotice("it is not a snapshot of the step it names"));
        link_->leave({LeaveReason::QUIT, resume->step});
        return;
    }
    resumeJoiner(*snapshot);
    std::fprintf(stderr,
                 "duel: the state transfer took %zu bytes; play went on %u ms after the "
                 "rejoin began\n",
                 bytes, static_cast<unsigned>(nowMs - rejoinStartMs_));
    rejoinStartMs_ = 0;
}

void NetworkDriver::resumeJoiner(const MatchSnapshot& snapshot) {
    if (setUpKept_)
        restoreMatchState(setUp_);
    startPlay();
    play_->resume(snapshot, std::move(early_));
    early_.clear();
    renewTicket(timeGetTime(), true);
    matches_ += 1;
    show(resumedNotice(snapshot.step, 2));
}

// The match takes no step: the frame draws it as it stands, its clock held where it stopped
// (the frame loop moves it before every step).
void NetworkDriver::holdStill() {
    GameClock = stillClock_;
}

std::string NetworkDriver::writeReport() {
    const RollbackSession& session = play_->session();
    DivergenceReport report;
    report.role = options_.hosting ? "host" : "joiner";
    report.divergence = play_->divergence();
    report.seed = link_->seed();
    report.startDigest = startDigest_;
    report.behaviour = behaviour_;
    report.session = &session;
    return writeDivergenceReport(report);
}

void NetworkDriver::frameWithoutDisplay() {
    uint32_t now = timeGetTime();
    if (phase_ == Phase::PLAYING) {
        play_->frameWithoutStep(now);
        takeEnd();
    } else if (phase_ == Phase::AWAITING) {
        link_->poll(now, early_);
    } else if (phase_ == Phase::RECEIVING) {
        receive(now);
    } else if (phase_ == Phase::REJOINING) {
        link_->poll(now, arrived_);
    } else if (phase_ == Phase::CONNECTING || (phase_ == Phase::LOCAL && options_.hosting)) {
        std::vector<Message> early;
        if (phase_ == Phase::CONNECTING)
            connect(now);
        else
            link_->poll(now, early);
    }
}

HRESULT NetworkDriver::runFrame(IDirect3DDevice7* device) {
    uint32_t now = timeGetTime();
    watchForward();
    // Read before the arena's preview puts back the key table it was set up with; a tap that
    // ended before this step counts too.
    if (phase_ == Phase::CONNECTING && options_.hosting &&
        (KeyTable[COPY_KEY] == 1 || keyPressedSinceStep(COPY_KEY))) {
        KeyTable[COPY_KEY] = 0;
        copyInviteCode();
    }
    switch (phase_) {
    case Phase::CONNECTING:
        preview(device);
        connect(now);
        // The match's first step is drawn in the frame it begins.
        if (phase_ == Phase::PLAYING)
            playFrame(device, now);
        return S_OK;
    case Phase::PLAYING:
        playFrame(device, now);
        return S_OK;
    case Phase::AWAITING:
        awaitFrame(device, now);
        return S_OK;
    case Phase::REJOINING:
        rejoinFrame(device, now);
        return S_OK;
    case Phase::RECEIVING:
        if (play_)
            holdStill();
        else
            preview(device);
        receive(now);
        if (phase_ == Phase::PLAYING)
            playFrame(device, now);
        return S_OK;
    case Phase::LOCAL:
        if (options_.hosting) {
            std::vector<Message> early;
            link_->poll(now, early);
            if (link_->state() == LinkState::PLAYING) {
                begin();
                playFrame(device, now);
                return S_OK;
            }
            // A joiner refused while the match goes on here, above the waiting lines.
            if (link_->refusals() != refusalsShown_) {
                show(refusedJoinerNotice(link_->refusal(), identity_.version, identity_.build));
                notice_ += "\n" + waitingNotice(link_->port(), localAddresses(), passPhrase_).screen;
                refusalsShown_ = link_->refusals();
            }
        }
        endAfterLocalSteps();
        return advanceMatch(device, composeLocalStep(GameClock));
    case Phase::STOPPED:
        if (!play_)
            preview(device);
        return S_OK;
    }
    return S_OK;
}
