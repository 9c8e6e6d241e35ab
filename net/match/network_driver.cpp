#include "net/match/network_driver.h"

#include <cstdio>

#include "app/app_state.h"
#include "game/game_world.h"
#include "input/local_input.h"
#include "input/match_state.h"
#include "input/recorded_match.h"
#include "input/recording.h"
#include "net/invite_code.h"
#include "net/local_addresses.h"
#include "net/match/divergence_report.h"
#include "net/match/network_settings.h"
#include "net/match/test_switches.h"
#include "platform/clipboard.h"
#include "platform/crt_rand.h"
#include "platform/win32.h"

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
    std::unique_ptr<NetLink> link =
        options.hosting
            ? NetLink::host(options.port, identity, static_cast<uint32_t>(GetTickCount()), error)
            : NetLink::join(options.address, options.port, identity, error);
    if (!link) {
        problem = {"S\xed\x9d nelze pou\x9e\xedt: " + error, error};
        return nullptr;
    }
    std::unique_ptr<NetworkDriver> driver(new NetworkDriver(std::move(link), options));
    return driver;
}

NetworkDriver::NetworkDriver(std::unique_ptr<NetLink> link, const NetworkOptions& options)
    : link_(std::move(link)), options_(options), identity_(programIdentity()) {
    secret_ = options.hosting ? makeMatchSecret() : options.secret.value_or(MatchSecret{});
    const NetworkTestSwitches& switches = networkTestSwitches();
    if (options.hosting && networkSettings().routerForwarding && switches.routerForwarding)
        forward_ = std::make_unique<RouterForward>(
            link_->port(), switches.routerLeaseSeconds ? switches.routerLeaseSeconds
                                                       : RouterForward::DEFAULT_LEASE_S);
    show(options.hosting ? waitingNotice(link_->port(), localAddresses())
                         : connectingNotice(options.address, options.port));
    if (options.hosting)
        notice_ = hostingScreen();
}

std::string NetworkDriver::hostingScreen() const {
    std::string screen = waitingNotice(link_->port(), localAddresses()).screen;
    if (forward_)
        screen += "\n" + forwardNotice(forward_->status(), link_->port()).screen;
    screen += "\nPozv\xe1nka: " + inviteCodeNow();
    screen += copied_ ? "\nK\xf3" "d je ve schr\xe1nce" : "\nC zkop\xedruje k\xf3" "d do schr\xe1nky";
    return screen;
}

std::string NetworkDriver::inviteCodeNow() const {
    Invite invite;
    invite.secret = secret_;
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
    show(notice);
    phase_ = Phase::STOPPED;
    exitCode_ = 1;
}

const char* NetworkDriver::notice() {
    return notice_.empty() ? nullptr : notice_.c_str();
}

void NetworkDriver::quit() {
    if (phase_ == Phase::PLAYING && play_)
        play_->quit();
    if (play_ && !figuresPrinted_) {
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
    std::vector<Message> early;
    link_->poll(nowMs, early);
    switch (link_->state()) {
    case LinkState::PLAYING:
        begin();
        return;
    case LinkState::REFUSED:
        stop(refusedNotice(link_->refusal(), identity_.version, identity_.build));
        return;
    case LinkState::ENDED:
        stop(unreachableNotice(options_.address, options_.port));
        return;
    case LinkState::WAITING:
    case LinkState::CONNECTING:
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

// Before the match the arena shows as its first step would show it, silent; the state goes
// back to the set-up's each time, so that the match starts from that.
void NetworkDriver::preview(IDirect3DDevice7* device) {
    if (setUpKept_) {
        restoreMatchState(setUp_);
    } else {
        saveMatchState(setUp_);
        setUpKept_ = true;
    }
    soundGate = [](int) { return false; };
    StepInput first;
    first.clock = NETWORK_STEP_MS;
    advanceMatch(device, first);
    soundGate = nullptr;
}

void NetworkDriver::begin() {
    if (setUpKept_)
        restoreMatchState(setUp_);
    crt::srand(link_->seed());
    startDigest_ = setUpDigest();
    game_ = std::make_unique<MatchRollbackGame>();
    game_->driftFrom(networkTestSwitches().divergeFromStep);
    play_ = std::make_unique<NetPlay>(*link_, *game_, options_.hosting ? 0 : 1,
                                      static_cast<uint32_t>(NETWORK_STEP_MS));
    int delay = networkSettings().inputDelay;
    play_->setInputDelay(delay == INPUT_DELAY_AUTO ? std::nullopt
                                                   : std::optional<uint32_t>(delay));
    phase_ = Phase::PLAYING;
    notice_.clear();
    std::fprintf(stderr, "duel: the network match begins; this side drives tank %d\n",
                 options_.hosting ? 1 : 2);
}

void NetworkDriver::playFrame(IDirect3DDevice7* device, uint32_t nowMs) {
    game_->setDevice(device);
    const RollbackSession& session = play_->session();
    play_->frame(localPlayerInput(session.localPlayer(), session.step()), nowMs);
    uint32_t endAfter = networkTestSwitches().endAfterSteps;
    if (endAfter && session.step() >= endAfter && !quitAsked_) {
        quitAsked_ = true;
        PostQuitMessage(0);
    }
    takeEnd();
}

// A test's match that ends after a number of steps: a side with the longer input delay runs a
// few steps behind the other, which quits there first; its inputs for the last step are given.
void NetworkDriver::quitAtTheOthersEnd() {
    uint32_t endAfter = networkTestSwitches().endAfterSteps;
    if (endAfter && play_->session().localInputs().size() >= endAfter && !quitAsked_) {
        quitAsked_ = true;
        PostQuitMessage(0);
    }
}

// The network match over: the other player left or went silent, or the two sides differ.
void NetworkDriver::takeEnd() {
    switch (play_->end()) {
    case PlayEnd::NONE:
        return;
    case PlayEnd::LEFT:
    case PlayEnd::LOST:
        quitAtTheOthersEnd();
        game_.reset();
        show(leftNotice());
        phase_ = Phase::LOCAL;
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

std::string NetworkDriver::writeReport() {
    const RollbackSession& session = play_->session();
    DivergenceReport report;
    report.role = options_.hosting ? "host" : "joiner";
    report.divergence = play_->divergence();
    report.seed = link_->seed();
    report.startDigest = startDigest_;
    report.session = &session;
    return writeDivergenceReport(report);
}

void NetworkDriver::frameWithoutDisplay() {
    uint32_t now = timeGetTime();
    if (phase_ == Phase::PLAYING) {
        play_->frameWithoutStep(now);
        takeEnd();
    } else if (phase_ == Phase::CONNECTING) {
        connect(now);
    }
}

HRESULT NetworkDriver::runFrame(IDirect3DDevice7* device) {
    uint32_t now = timeGetTime();
    watchForward();
    // Read before the arena's preview puts back the key table it was set up with.
    if (phase_ == Phase::CONNECTING && options_.hosting && KeyTable[COPY_KEY] == 1) {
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
    case Phase::LOCAL:
        return advanceMatch(device, composeLocalStep(GameClock));
    case Phase::STOPPED:
        if (!play_)
            preview(device);
        return S_OK;
    }
    return S_OK;
}
