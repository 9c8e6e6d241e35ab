/*
 * Watches a match that others play: it collects the players' inputs from a NetLink in feed_ and
 * simulates the steps itself. After start(), each frame acts by phase_: CONNECTING until the host
 * accepts, WAITING until a match starts, WATCHING while steps are played, STOPPED after a failure
 * or the loss of the host. A match begins from the kept set-up and a seed, or from a snapshot that
 * arrives in chunks; while state_ is still gathering one, no step is played.
 */
#include "net/match/watch_driver.h"

#include <chrono>
#include <cstdio>

#include "game/game_world.h"
#include "input/behaviour_digest.h"
#include "input/match_state.h"
#include "input/recording.h"
#include "net/match/behaviour_identity.h"
#include "net/match/network_driver.h"
#include "net/match/set_up_preview.h"
#include "net/match/test_switches.h"
#include "net/match/watch_notices.h"
#include "platform/crt_rand.h"
#include "platform/win32.h"

namespace {

// How often the watcher says what it holds, besides after each run that arrived.
constexpr uint32_t HOLDS_EVERY_MS = 250;

} // namespace

// On failure answers null, with problem filled from the link's error; on success problem is left
// as it was.
std::unique_ptr<WatchDriver> WatchDriver::start(const WatchOptions& options,
                                                NetworkNotice& problem) {
    std::string error;
    const MatchSecret* secret = options.secret ? &*options.secret : nullptr;
    std::unique_ptr<NetLink> link =
        NetLink::watch(options.address, options.port, programIdentity(), error, secret);
    if (!link) {
        problem = startProblemNotice(error);
        return nullptr;
    }
    return std::unique_ptr<WatchDriver>(new WatchDriver(std::move(link), options));
}

WatchDriver::WatchDriver(std::unique_ptr<NetLink> link, const WatchOptions& options)
    : link_(std::move(link)), options_(options), identity_(programIdentity()) {
    // The link was made with the secret before this constructor ran, so the driver's own copy is
    // dropped here; the caller's options keep theirs.
    options_.secret.reset();
    show(watchConnectingNotice(options_.address, options_.port, 0));
}

WatchDriver::~WatchDriver() {
    quit();
}

// Prints at each call, so it suits news told once. Texts that change from frame to frame are put
// into notice_ directly.
void WatchDriver::show(const NetworkNotice& notice) {
    notice_ = notice.screen;
    std::fprintf(stderr, "duel: %s\n", notice.terminal.c_str());
}

const char* WatchDriver::notice() {
    return notice_.empty() ? nullptr : notice_.c_str();
}

// The destructor calls this too, so it may run twice; quitting_ lets only the first call print the
// figures and send the leave.
void WatchDriver::quit() {
    if (quitting_)
        return;
    quitting_ = true;
    if (feed_.started())
        printFigures();
    link_->leave({LeaveReason::QUIT, feed_.played()});
}

// The seconds count from the moment the host accepted this watcher, not from the start of a match.
void WatchDriver::printFigures() const {
    LinkFigures link = link_->figures();
    double seconds = (timeGetTime() - startedAt_) / 1000.0;
    std::fprintf(stderr,
                 "duel: watch figures: steps %u received %u seconds %.1f received-bytes %llu "
                 "state-bytes %llu sent-bytes %llu malformed %llu rtt %u\n",
                 feed_.played(), feed_.received(), seconds,
                 static_cast<unsigned long long>(link.bytesReceived),
                 static_cast<unsigned long long>(stateBytes_),
                 static_cast<unsigned long long>(link.bytesSent),
                 static_cast<unsigned long long>(link.malformed), link_->roundTripMs());
}

// The identity is worked out on the first call only, when the set-up is kept. runFrame() calls
// this before connect(), so the link has the new identity before that frame's poll.
void WatchDriver::preview(IDirect3DDevice7* device) {
    if (keepOrRestoreSetUp(setUp_, setUpKept_))
        knowBehaviour(device);
    showFirstStepSilently(device);
}

// The identity in the knock: what this program's match does, as the players' hello says it.
void WatchDriver::knowBehaviour(IDirect3DDevice7* device) {
    // The old build text goes in and the result replaces it, so a second call would build on the
    // first one's result.
    identity_.build = behaviourIdentity(behaviourDigest(device), identity_.build);
    identity_.compared = BEHAVIOUR_DIGEST_CHARACTERS;
    link_->setIdentity(identity_);
    std::fprintf(stderr, "duel: this program's identity: %s\n", identity_.build.c_str());
}

void WatchDriver::connect(uint32_t nowMs) {
    std::vector<Message> received;
    link_->poll(nowMs, received);
    switch (link_->state()) {
    case LinkState::PLAYING:
        // Set before handle(), because a start message from the same poll makes begin() move the
        // phase on to WATCHING, which a later assignment would overwrite.
        phase_ = Phase::WAITING;
        startedAt_ = nowMs;
        show(watchWaitingNotice());
        // The start of a match that plays may come with the welcome.
        handle(received);
        return;
    case LinkState::REFUSED:
        show(watchRefusedNotice(link_->refusal(), identity_.version, identity_.build));
        phase_ = Phase::STOPPED;
        exitCode_ = 1;
        return;
    case LinkState::ENDED:
        show(unreachableNotice(options_.address, options_.port, link_->protectedMatch()));
        phase_ = Phase::STOPPED;
        exitCode_ = 1;
        return;
    default:
        // Runs on each frame of the attempt, so it bypasses show() to keep the countdown off
        // stderr. The time is rounded up: 1 ms shows as 1 s and 1500 ms as 2 s, so 0 means that
        // none is left.
        notice_ = watchConnectingNotice(options_.address, options_.port,
                                        (link_->triesForMs(nowMs) + 999) / 1000)
                      .screen;
        return;
    }
}

// A match begins: from the set-up state with its seed, as the players began it, or from the
// state its transfer brings.
void WatchDriver::begin(const WatchStartMessage& start) {
    // The old match's game lets go of the sound gate first.
    game_.reset();
    game_ = std::make_unique<MatchRollbackGame>();
    phase_ = Phase::WATCHING;
    catchingUp_ = false;
    state_.reset();
    if (start.transfer) {
        state_.emplace(start.transfer);
        // No chunk has come yet, so the screen starts at 0 of 0 kB and takeState() puts in the
        // real sizes.
        show({receivingNotice(0, 0, start.step).screen,
              "the match plays: taking its state at step " + std::to_string(start.step) +
                  " from the host"});
        return;
    }
    if (setUpKept_)
        restoreMatchState(setUp_);
    crt::srand(feed_.seed());
    show(watchBeginsNotice());
}

// Chunks count only while state_ is set, so one that comes after the transfer has finished or
// failed is dropped.
void WatchDriver::takeState(const TransferChunkMessage& chunk) {
    if (!state_ || state_->add(chunk) == TransferAssembly::Taken::REFUSED)
        return;
    notice_ = receivingNotice(state_->heldBytes(), state_->total(), feed_.played()).screen;
    if (state_->broken()) {
        show(transferFailedNotice("its check does not agree"));
        state_.reset();
        phase_ = Phase::STOPPED;
        return;
    }
    if (!state_->complete())
        return;
    size_t bytes = state_->bytes().size();
    stateBytes_ += bytes;
    std::optional<MatchSnapshot> snapshot = decodeSnapshot(state_->bytes().data(), bytes);
    state_.reset();
    // The next inputs from feed_ belong to step played(), so the snapshot has to stand exactly
    // there: with played() at 120, a snapshot of step 119 would get the inputs of the wrong step.
    if (!snapshot || snapshot->step != feed_.played()) {
        show(transferFailedNotice("it is not a snapshot of the step it names"));
        phase_ = Phase::STOPPED;
        return;
    }
    // The digest is taken after the load and noted one step back, as play() notes a step once it
    // is simulated: a snapshot of step 120 gives the digest of 119. Step 0 has no step before it,
    // and 0 - 1 would wrap.
    game_->loadState(snapshot->state);
    // The state the match reached with the step before the snapshot's.
    if (snapshot->step > 0)
        digests_.note(snapshot->step - 1, game_->stateDigest());
    std::fprintf(stderr, "duel: the match's state at step %u arrived (%zu bytes)\n",
                 snapshot->step, bytes);
    show(watchBeginsNotice());
}

// True when inputs arrived.
bool WatchDriver::handle(const std::vector<Message>& received) {
    // Says only that a run of inputs came, even if it held nothing new; takeIn() compares the
    // counts to find that out.
    bool arrived = false;
    for (const Message& message : received) {
        if (const WatchStartMessage* start = std::get_if<WatchStartMessage>(&message)) {
            if (feed_.start(*start))
                begin(*start);
        } else if (const TransferChunkMessage* chunk = std::get_if<TransferChunkMessage>(&message)) {
            takeState(*chunk);
        } else if (const WatchInputsMessage* run = std::get_if<WatchInputsMessage>(&message)) {
            feed_.add(*run);
            arrived = true;
        } else if (std::get_if<LeaveMessage>(&message) && feed_.started() && !feed_.ended()) {
            feed_.end();
            show(watchEndedNotice());
        }
    }
    return arrived;
}

void WatchDriver::takeIn(uint32_t nowMs) {
    std::vector<Message> received;
    link_->poll(nowMs, received);
    bool arrived = handle(received);
    // A phase that is STOPPED already, as after a failed transfer in handle(), keeps the notice
    // that explains it.
    if (link_->state() != LinkState::PLAYING) {
        if (phase_ != Phase::STOPPED)
            show(watchedHostGoneNotice());
        feed_.end();
        phase_ = Phase::STOPPED;
        return;
    }
    // A higher count is reported at once, an unchanged one every HOLDS_EVERY_MS: if received()
    // goes from 40 to 46, 46 is sent in this frame and again 250 ms later if nothing more comes.
    bool news = arrived && feed_.received() != heldSent_;
    if (feed_.started() && (news || nowMs - lastHolds_ >= HOLDS_EVERY_MS)) {
        link_->send(WatchHoldsMessage{feed_.match(), feed_.received()}, false);
        heldSent_ = feed_.received();
        lastHolds_ = nowMs;
    }
    link_->flush();
}

// This frame's steps of the match; those beyond the first of a catch-up silent.
void WatchDriver::play(IDirect3DDevice7* device) {
    game_->setDevice(device);
    uint32_t steps = feed_.stepsThisFrame();
    // One or two steps in a frame pass as normal play, three or more as catching up. With 5 steps
    // the first 4 run muted and the fifth sounds as usual.
    bool catchingUp = steps > 2;
    if (catchingUp != catchingUp_) {
        catchingUp_ = catchingUp;
        if (catchingUp)
            show(watchCatchingUpNotice());
        else
            notice_ = watchBeginsNotice().screen;
    }
    // The gate in force on entry is put back after the loop, so the muting does not outlast this
    // frame.
    auto kept = soundGate;
    for (uint32_t i = 0; i < steps; ++i) {
        if (catchingUp && i + 1 < steps)
            soundGate = [](int) { return false; };
        else
            soundGate = kept;
        // Read before take(), so that the inputs and the digest are filed under the step they
        // belong to.
        uint32_t step = feed_.played();
        std::array<PlayerInput, 2> taken = feed_.take();
        PlayerInput inputs[SESSION_PLAYERS] = {taken[0], taken[1]};
        game_->advanceStep(step, inputs, false);
        digests_.note(step, game_->stateDigest());
    }
    soundGate = kept;
    // Zero turns this off, and quitAsked_ keeps later frames from posting the quit again.
    uint32_t endAfter = networkTestSwitches().endAfterSteps;
    if (endAfter && feed_.played() >= endAfter && !quitAsked_) {
        quitAsked_ = true;
        PostQuitMessage(0);
    }
}

// Keeps the link served without a device: inputs gather in feed_, and no step is played until
// runFrame() comes.
void WatchDriver::frameWithoutDisplay() {
    uint32_t now = timeGetTime();
    if (phase_ == Phase::CONNECTING)
        connect(now);
    else if (phase_ != Phase::STOPPED)
        takeIn(now);
}

HRESULT WatchDriver::runFrame(IDirect3DDevice7* device) {
    uint32_t now = timeGetTime();
    switch (phase_) {
    case Phase::CONNECTING:
        preview(device);
        connect(now);
        return S_OK;
    case Phase::WAITING:
        preview(device);
        takeIn(now);
        return S_OK;
    case Phase::WATCHING:
        // Taken in before play(), so that inputs which have just arrived can be played in the same
        // frame.
        takeIn(now);
        if (game_ && !state_)
            play(device);
        return S_OK;
    case Phase::STOPPED:
        // With a game, its last state is left standing; without one, the arena's preview goes on.
        // The link is not polled in this phase.
        if (!game_)
            preview(device);
        return S_OK;
    }
    return S_OK;
}
