#include "net/net_link.h"

#include <enet/enet.h>

#include <sodium.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstring>

namespace {

// The player, the watchers, and room for strangers and polite refusals.
constexpr size_t PEER_SLOTS = 8 + MAX_WATCHERS;
constexpr size_t CHANNELS = 2;
constexpr enet_uint8 RELIABLE_CHANNEL = 0;
constexpr enet_uint8 UNRELIABLE_CHANNEL = 1;
// The time one poll may spend reading, so that a flood cannot hold the frame; within it the
// socket is read until empty.
constexpr auto POLL_BUDGET = std::chrono::milliseconds(4);
// Room in the kernel for a frame's worth of a flood (the kernel may grant less).
constexpr int RECEIVE_BUFFER_BYTES = 8 << 20;
// Room for a state transfer's window of chunks that arrive between two polls (ENet drops
// what comes beyond it, and its sender has to send that again).
constexpr size_t WAITING_DATA_LIMIT = 512 * MAX_MESSAGE_BYTES;
// A stranger's connections from one address beyond this many push out its oldest.
constexpr int CONNECTIONS_PER_SOURCE = 2;
// ENet's own time-outs lie beyond any match; the game's silence rule ends matches.
constexpr enet_uint32 TRANSPORT_TIMEOUT_LIMIT = 1u << 16;
constexpr enet_uint32 TRANSPORT_TIMEOUT_MS = 10 * 60 * 1000;
// A lost reliable message is sent again at most this long after the last try (ENet doubles
// the wait at each loss without bound).
constexpr enet_uint32 RETRANSMIT_WAIT_FLOOR_MS = 500;

thread_local const std::array<unsigned char, 16>* threadKey = nullptr;

// The keyed check in ENet's checksum field: SipHash of the datagram under the match's key,
// its first 32 bits. ENet calls it for every datagram sent and received by the host whose
// key is in use on this thread.
enet_uint32 ENET_CALLBACK keyedCheck(const ENetBuffer* buffers, size_t count) {
    static thread_local std::array<unsigned char, ENET_PROTOCOL_MAXIMUM_MTU> bytes;
    size_t size = 0;
    for (size_t i = 0; i < count; ++i) {
        size_t length = std::min(buffers[i].dataLength, bytes.size() - size);
        std::memcpy(bytes.data() + size, buffers[i].data, length);
        size += length;
    }
    unsigned char hash[crypto_shorthash_BYTES];
    const std::array<unsigned char, 16>* key = threadKey;
    if (!key)
        return 0;
    crypto_shorthash(hash, bytes.data(), size, key->data());
    enet_uint32 check;
    std::memcpy(&check, hash, sizeof check);
    return check;
}

// The key of this link for the ENet calls in its scope.
class KeyInUse {
  public:
    explicit KeyInUse(const std::array<unsigned char, 16>* key) : before_(threadKey) {
        threadKey = key;
    }
    ~KeyInUse() { threadKey = before_; }
    KeyInUse(const KeyInUse&) = delete;
    KeyInUse& operator=(const KeyInUse&) = delete;

  private:
    const std::array<unsigned char, 16>* before_;
};

std::array<unsigned char, 16> datagramKey(const MatchSecret& secret) {
    static const char context[] = "duel match datagrams";
    std::array<unsigned char, 16> key{};
    crypto_generichash_state state;
    crypto_generichash_init(&state, nullptr, 0, key.size());
    crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(context),
                              sizeof context);
    crypto_generichash_update(&state, secret.bytes.data(), secret.bytes.size());
    crypto_generichash_final(&state, key.data(), key.size());
    return key;
}

bool networkStarted() {
    static const bool started = enet_initialize() == 0 && sodium_init() >= 0;
    return started;
}

std::string portProblem(uint16_t port, int error) {
    std::string what = "the UDP port " + std::to_string(port) + " cannot be opened";
    if (error == EADDRINUSE)
        return what + ": another program uses it";
    if (error == EACCES || error == EPERM)
        return what + ": it is not permitted";
    return what + ": " + std::strerror(error);
}

ENetHost* createHost(const ENetAddress* address, std::string& error) {
    if (!networkStarted()) {
        error = "ENet could not start";
        return nullptr;
    }
    errno = 0;
    ENetHost* host = enet_host_create(address, PEER_SLOTS, CHANNELS, 0, 0);
    if (!host) {
        error = address ? portProblem(address->port, errno) : "no UDP socket";
        return nullptr;
    }
    host->maximumPacketSize = MAX_MESSAGE_BYTES;
    host->maximumWaitingData = WAITING_DATA_LIMIT;
    enet_socket_set_option(host->socket, ENET_SOCKOPT_RCVBUF, RECEIVE_BUFFER_BYTES);
    return host;
}

void waitLong(ENetPeer* peer) {
    enet_peer_timeout(peer, TRANSPORT_TIMEOUT_LIMIT, TRANSPORT_TIMEOUT_MS, TRANSPORT_TIMEOUT_MS);
}

// Once connected (the connect itself carries the throttle's terms, which must not change
// before the host answers them).
void holdOn(ENetPeer* peer) {
    waitLong(peer);
    // Inputs travel again in every message; ENet's throttle must not drop them.
    enet_peer_throttle_configure(peer, ENET_PEER_PACKET_THROTTLE_INTERVAL,
                                 ENET_PEER_PACKET_THROTTLE_SCALE, 0);
}

// Bounds the wait before a lost reliable message goes again to a few round trips.
void boundRetransmission(ENetPeer* peer) {
    ENetList* sent = &peer->sentReliableCommands;
    if (enet_list_empty(sent))
        return;
    enet_uint32 bound = std::max<enet_uint32>(
        RETRANSMIT_WAIT_FLOOR_MS, 2 * (peer->roundTripTime + 4 * peer->roundTripTimeVariance));
    for (ENetListIterator i = enet_list_begin(sent); i != enet_list_end(sent);
         i = enet_list_next(i)) {
        ENetOutgoingCommand* command = reinterpret_cast<ENetOutgoingCommand*>(i);
        command->roundTripTimeout = std::min(command->roundTripTimeout, bound);
    }
    ENetOutgoingCommand* first = reinterpret_cast<ENetOutgoingCommand*>(enet_list_begin(sent));
    peer->nextTimeout = first->sentTime + first->roundTripTimeout;
}

bool datagramsWaiting(ENetHost* host) {
    enet_uint32 condition = ENET_SOCKET_WAIT_RECEIVE;
    return enet_socket_wait(host->socket, &condition, 0) == 0 &&
           (condition & ENET_SOCKET_WAIT_RECEIVE);
}

template <typename T> const T* as(const Message& message) {
    return std::get_if<T>(&message);
}

} // namespace

bool parseAddress(const std::string& text, uint16_t defaultPort, std::string& address,
                  uint16_t& port) {
    size_t colon = text.rfind(':');
    address = text.substr(0, colon);
    port = defaultPort;
    if (address.empty())
        return false;
    if (colon == std::string::npos)
        return true;
    const char* first = text.data() + colon + 1;
    const char* last = text.data() + text.size();
    unsigned value = 0;
    auto [end, problem] = std::from_chars(first, last, value);
    if (problem != std::errc() || end != last || value < 1 || value > 65535)
        return false;
    port = static_cast<uint16_t>(value);
    return true;
}

NetLink::NetLink(ENetHost* host, bool hosting, const BuildIdentity& identity,
                 const MatchSecret* secret)
    : host_(host), hosting_(hosting), identity_(identity),
      state_(hosting ? LinkState::WAITING : LinkState::CONNECTING) {
    firstSeen_.assign(host->peerCount, 0);
    if (secret) {
        keyed_ = true;
        key_ = datagramKey(*secret);
        host_->checksum = keyedCheck;
    }
}

std::unique_ptr<NetLink> NetLink::host(uint16_t port, const BuildIdentity& identity, uint32_t seed,
                                       std::string& error, const MatchSecret* secret) {
    ENetAddress address{};
    address.host = ENET_HOST_ANY;
    address.port = port;
    ENetHost* host = createHost(&address, error);
    if (!host)
        return nullptr;
    std::unique_ptr<NetLink> link(new NetLink(host, true, identity, secret));
    link->seed_ = seed;
    return link;
}

std::unique_ptr<NetLink> NetLink::watch(const std::string& address, uint16_t port,
                                        const BuildIdentity& identity, std::string& error,
                                        const MatchSecret* secret) {
    std::unique_ptr<NetLink> link = join(address, port, identity, error, secret);
    if (link)
        link->watching_ = true;
    return link;
}

std::unique_ptr<NetLink> NetLink::join(const std::string& address, uint16_t port,
                                       const BuildIdentity& identity, std::string& error,
                                       const MatchSecret* secret) {
    if (address.find(':') != std::string::npos) {
        error = "IPv6 addresses are not supported yet";
        return nullptr;
    }
    ENetAddress target{};
    if (enet_address_set_host(&target, address.c_str()) != 0) {
        error = "the address " + address + " is not known";
        return nullptr;
    }
    ENetHost* host = createHost(nullptr, error);
    if (!host)
        return nullptr;
    std::unique_ptr<NetLink> link(new NetLink(host, false, identity, secret));
    link->target_ = address;
    link->targetPort_ = port;
    link->knock();
    if (!link->peer_) {
        error = "no connection could be started";
        return nullptr;
    }
    return link;
}

NetLink::~NetLink() {
    KeyInUse key(keyed_ ? &key_ : nullptr);
    if (peer_)
        enet_peer_disconnect_now(peer_, 0);
    enet_host_flush(host_);
    enet_host_destroy(host_);
}

uint16_t NetLink::port() const {
    return host_->address.port;
}

LinkFigures NetLink::figures() const {
    return {malformed_, host_->totalSentData, host_->totalReceivedData, fromWatchersRefused_};
}

uint32_t NetLink::triesForMs(uint32_t nowMs) const {
    if (state_ != LinkState::CONNECTING || !clockStarted_)
        return state_ == LinkState::CONNECTING ? JOIN_MS : 0;
    uint32_t spent = nowMs - since_;
    return spent < JOIN_MS ? JOIN_MS - spent : 0;
}

// The joiner knocks (again): a fresh connection to the host.
void NetLink::knock() {
    ENetAddress target{};
    enet_address_set_host(&target, target_.c_str());
    target.port = targetPort_;
    if (peer_)
        enet_peer_reset(peer_);
    peer_ = enet_host_connect(host_, &target, CHANNELS, 0);
    if (peer_)
        waitLong(peer_);
}

void NetLink::sendTo(ENetPeer* peer, const Message& message, bool reliable) {
    std::vector<unsigned char> bytes = encodeMessage(message);
    ENetPacket* packet =
        enet_packet_create(bytes.data(), bytes.size(),
                           reliable ? ENET_PACKET_FLAG_RELIABLE : ENET_PACKET_FLAG_UNSEQUENCED);
    if (packet &&
        enet_peer_send(peer, reliable ? RELIABLE_CHANNEL : UNRELIABLE_CHANNEL, packet) < 0)
        enet_packet_destroy(packet);
}

void NetLink::send(const Message& message, bool reliable) {
    if (state_ == LinkState::PLAYING || (state_ == LinkState::WELCOMED && offer_))
        sendTo(peer_, message, reliable);
}

void NetLink::flush() {
    KeyInUse key(keyed_ ? &key_ : nullptr);
    enet_host_flush(host_);
}

void NetLink::leave(const LeaveMessage& message) {
    if (state_ != LinkState::PLAYING)
        return;
    KeyInUse key(keyed_ ? &key_ : nullptr);
    endWatch();
    sendTo(peer_, message, true);
    // ENet sends the disconnect once everything before it is acknowledged; until the other
    // side acknowledges that, lost datagrams go again.
    enet_peer_disconnect_later(peer_, 0);
    ENetEvent event;
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(LINGER_MS);
    bool gone = false;
    while (!gone && std::chrono::steady_clock::now() < until) {
        int result = enet_host_service(host_, &event, 5);
        if (result > 0 && event.type == ENET_EVENT_TYPE_RECEIVE)
            enet_packet_destroy(event.packet);
        gone = result > 0 && event.type == ENET_EVENT_TYPE_DISCONNECT && event.peer == peer_;
        boundRetransmission(peer_);
    }
    if (!gone)
        enet_peer_reset(peer_);
    peer_ = nullptr;
    state_ = LinkState::ENDED;
}

void NetLink::listenAgain(uint32_t seed) {
    if (!hosting_)
        return;
    // A joiner of the match that ends here is told so when it asks to come back.
    constexpr size_t PAST_SEEDS = 16;
    if (seed != seed_) {
        if (pastSeeds_.size() == PAST_SEEDS)
            pastSeeds_.erase(pastSeeds_.begin());
        pastSeeds_.push_back(seed_);
    }
    KeyInUse key(keyed_ ? &key_ : nullptr);
    endWatch();
    if (peer_)
        enet_peer_disconnect_now(peer_, 0);
    peer_ = nullptr;
    seed_ = seed;
    end_ = LinkEnd::NONE;
    state_ = LinkState::WAITING;
    roundTrip_ = 0;
    offer_.reset();
    answerReturning(lastHeard_);
}

void NetLink::listenForRejoin(uint32_t transfer, uint32_t step) {
    KeyInUse key(keyed_ ? &key_ : nullptr);
    ENetPeer* back = returning_;
    returning_ = nullptr;
    listenAgain(seed_);
    offer_ = ResumeOffer{transfer, step};
    returning_ = back;
    answerReturning(lastHeard_);
}

void NetLink::joinAgain() {
    if (hosting_)
        return;
    KeyInUse key(keyed_ ? &key_ : nullptr);
    if (peer_)
        enet_peer_reset(peer_);
    peer_ = nullptr;
    end_ = LinkEnd::NONE;
    state_ = LinkState::CONNECTING;
    roundTrip_ = 0;
    resumed_.reset();
    rejoining_ = seed_;
    // The clock starts again at the next poll, which knocks at once.
    clockStarted_ = false;
    knock();
}

void NetLink::endWith(LinkEnd end) {
    endWatch();
    if (peer_)
        enet_peer_disconnect_now(peer_, 0);
    peer_ = nullptr;
    end_ = end;
    state_ = end == LinkEnd::REFUSED ? LinkState::REFUSED : LinkState::ENDED;
}

void NetLink::refuse(ENetPeer* peer, RefuseReason reason) {
    sendTo(peer, RefuseMessage{reason, identity_.version, identity_.build}, true);
    enet_peer_disconnect_later(peer, 0);
}

// The host: a knock's message decides whether it is a joiner, a watcher or neither.
void NetLink::connected(ENetPeer* peer, uint32_t nowMs) {
    holdOn(peer);
    if (!hosting_) {
        if (peer == peer_ && watching_)
            sendTo(peer, WatchMessage{identity_.version, identity_.build}, true);
        else if (peer == peer_)
            sendTo(peer, HelloMessage{identity_.version, identity_.build, rejoining_}, true);
        return;
    }
    // While two play, a knock is heard out too: it may be a watcher, or the joiner started
    // again.
    if (firstSeen_[peer - host_->peers] == 0)
        firstSeen_[peer - host_->peers] = nowMs | 1;
}

int NetLink::watcherSlot(const ENetPeer* peer) const {
    for (size_t slot = 0; slot < watcherPeers_.size(); ++slot)
        if (peer && watcherPeers_[slot] == peer)
            return static_cast<int>(slot);
    return -1;
}

void NetLink::dropWatcher(size_t slot) {
    watcherSlots_.remove(slot);
    watcherPeers_[slot] = nullptr;
}

void NetLink::endWatch() {
    if (!watcherSlots_.playing())
        return;
    watcherSlots_.endMatch();
    for (ENetPeer* watcher : watcherPeers_)
        if (watcher)
            sendTo(watcher, LeaveMessage{LeaveReason::QUIT, 0}, true);
}

// A watcher's knock with a matching build: let in while there is room.
void NetLink::admitWatcher(ENetPeer* peer, uint32_t nowMs) {
    std::optional<size_t> slot = watcherSlots_.admit(nowMs);
    if (!slot) {
        refuse(peer, RefuseReason::BUSY);
        return;
    }
    watcherPeers_[*slot] = peer;
    watcherHeard_[*slot] = nowMs;
    // The seed is the match's, sent with its start.
    sendTo(peer, WelcomeMessage{identity_.version, identity_.build, 0}, true);
}

// A watcher's message on the host. Only its own kinds are read; anything else (inputs
// above all) is refused and counted.
void NetLink::watcherPacket(size_t slot, const Message& message, uint32_t nowMs) {
    watcherHeard_[slot] = nowMs;
    if (const PingMessage* ping = as<PingMessage>(message)) {
        sendTo(watcherPeers_[slot], PongMessage{ping->time}, false);
    } else if (const WatchHoldsMessage* holds = as<WatchHoldsMessage>(message)) {
        if (!watcherSlots_.holds(slot, *holds, nowMs))
            fromWatchersRefused_ += 1;
    } else if (as<LeaveMessage>(message)) {
        enet_peer_disconnect_later(watcherPeers_[slot], 0);
        dropWatcher(slot);
    } else if (!as<WatchMessage>(message)) {
        fromWatchersRefused_ += 1;
    }
}

// The host: watchers that fell silent are let go; the player hears how many watch.
void NetLink::watchWatchers(uint32_t nowMs) {
    for (size_t slot = 0; slot < watcherPeers_.size(); ++slot)
        if (watcherPeers_[slot] && nowMs - watcherHeard_[slot] > SILENCE_MS) {
            enet_peer_reset(watcherPeers_[slot]);
            dropWatcher(slot);
        }
    if (state_ == LinkState::PLAYING && watcherSlots_.count() != watchersTold_) {
        watchersTold_ = watcherSlots_.count();
        sendTo(peer_, WatchersMessage{static_cast<uint8_t>(watchersTold_)}, true);
    }
}

void NetLink::serveWatchers(const std::vector<PlayerInput>& first,
                            const std::vector<PlayerInput>& second, uint32_t nowMs,
                            const WatcherSlots::Snapshot& snapshot) {
    if (!hosting_ || state_ != LinkState::PLAYING)
        return;
    watcherSlots_.serve(first, second, nowMs,
                        [this](size_t slot, const Message& message, bool reliable) {
                            sendTo(watcherPeers_[slot], message, reliable);
                        },
                        snapshot);
}

void NetLink::disconnected(ENetPeer* peer) {
    firstSeen_[peer - host_->peers] = 0;
    if (int slot = watcherSlot(peer); slot >= 0) {
        dropWatcher(static_cast<size_t>(slot));
        return;
    }
    if (peer != peer_)
        return;
    if (state_ == LinkState::WELCOMED) {
        peer_ = nullptr;
        state_ = LinkState::WAITING;
    } else if (state_ == LinkState::PLAYING) {
        endWith(LinkEnd::LOST);
    } else if (state_ == LinkState::CONNECTING) {
        // The host went away before welcoming: knock again in a while.
        peer_ = nullptr;
    }
}

// The host: a knock's first message, which must be a hello or a watcher's of a matching
// program; a joiner is let in only while the host waits for one.
void NetLink::hello(ENetPeer* peer, const Message& message, uint32_t nowMs) {
    const HelloMessage* joiner = as<HelloMessage>(message);
    const WatchMessage* watcher = as<WatchMessage>(message);
    if (!joiner && !watcher) {
        malformed_ += 1;
        return;
    }
    firstSeen_[peer - host_->peers] = 0;
    uint16_t version = joiner ? joiner->version : watcher->version;
    const std::string& build = joiner ? joiner->build : watcher->build;
    bool matching = version == identity_.version && identity_.matches(build);
    if (matching && watcher) {
        admitWatcher(peer, nowMs);
        return;
    }
    bool over = joiner && joiner->rejoining && !offer_ &&
                std::find(pastSeeds_.begin(), pastSeeds_.end(), *joiner->rejoining) !=
                    pastSeeds_.end();
    if (matching && !watcher && !over) {
        peer_ = peer;
        if (offer_)
            sendTo(peer_,
                   ResumeMessage{identity_.version, identity_.build, seed_, offer_->transfer,
                                 offer_->step},
                   true);
        else
            sendTo(peer_, WelcomeMessage{identity_.version, identity_.build, seed_}, true);
        state_ = LinkState::WELCOMED;
        since_ = nowMs;
        return;
    }
    RefuseReason reason = version != identity_.version ? RefuseReason::VERSION
                          : !identity_.matches(build)     ? RefuseReason::BUILD
                                                          : RefuseReason::OVER;
    // The refused side's values, for this side's notice.
    refusal_ = {reason, version, build};
    refusals_ += 1;
    refuse(peer, reason);
}

// The host, while it plays or welcomes: a knock's hello is refused as busy, unless it is this
// match's joiner started again, whose old connection has not fallen silent yet: that one
// ends the match here, and is answered as soon as the host waits for it.
void NetLink::helloWhileBusy(ENetPeer* peer, const Message& message) {
    const HelloMessage* hello = as<HelloMessage>(message);
    if (!hello) {
        malformed_ += 1;
        return;
    }
    firstSeen_[peer - host_->peers] = 0;
    if (state_ == LinkState::PLAYING && hello->rejoining == seed_ &&
        hello->version == identity_.version && identity_.matches(hello->build)) {
        returning_ = peer;
        returningHello_ = *hello;
        endWith(LinkEnd::LOST);
        return;
    }
    refuse(peer, RefuseReason::BUSY);
}

// A joiner that came back while its match still ran here has its answer now.
void NetLink::answerReturning(uint32_t nowMs) {
    ENetPeer* back = returning_;
    returning_ = nullptr;
    if (back && back->state == ENET_PEER_STATE_CONNECTED)
        hello(back, returningHello_, nowMs);
}

// The joiner, until welcomed or refused.
void NetLink::handshake(const Message& message, uint32_t nowMs) {
    if (const WelcomeMessage* welcome = as<WelcomeMessage>(message)) {
        if (welcome->version != identity_.version || !identity_.matches(welcome->build)) {
            malformed_ += 1;
            return;
        }
        seed_ = welcome->seed;
        state_ = LinkState::PLAYING;
        lastHeard_ = nowMs;
    } else if (const ResumeMessage* resume = as<ResumeMessage>(message)) {
        if (resume->version != identity_.version || !identity_.matches(resume->build)) {
            malformed_ += 1;
            return;
        }
        seed_ = resume->seed;
        resumed_ = *resume;
        state_ = LinkState::PLAYING;
        lastHeard_ = nowMs;
    } else if (const RefuseMessage* refusal = as<RefuseMessage>(message)) {
        refusal_ = *refusal;
        endWith(LinkEnd::REFUSED);
    } else if (as<HelloMessage>(message)) {
        malformed_ += 1;
    }
    // The host's first unreliable messages may overtake its welcome: dropped, not counted.
}

void NetLink::packet(ENetPeer* peer, const unsigned char* data, size_t size, uint32_t nowMs,
                     std::vector<Message>& received) {
    int watcher = hosting_ ? watcherSlot(peer) : -1;
    bool stranger = hosting_ && peer != peer_ && watcher < 0 && firstSeen_[peer - host_->peers];
    if (peer != peer_ && !stranger && watcher < 0)
        return;
    std::optional<Message> message = decodeMessage(data, size);
    if (!message) {
        malformed_ += 1;
        return;
    }
    if (watcher >= 0) {
        watcherPacket(static_cast<size_t>(watcher), *message, nowMs);
        return;
    }
    if (stranger) {
        if (state_ == LinkState::WAITING || as<WatchMessage>(*message))
            hello(peer, *message, nowMs);
        else
            helloWhileBusy(peer, *message);
        return;
    }
    lastHeard_ = nowMs;
    if (state_ == LinkState::CONNECTING) {
        handshake(*message, nowMs);
        return;
    }
    if (state_ == LinkState::WELCOMED) {
        // A repeated hello proves nothing; any message of play shows the welcome arrived.
        if (as<HelloMessage>(*message))
            return;
        state_ = LinkState::PLAYING;
        watcherSlots_.beginMatch(seed_);
        watchersTold_ = 0;
    }
    if (const PingMessage* ping = as<PingMessage>(*message)) {
        sendTo(peer_, PongMessage{ping->time}, false);
    } else if (const PongMessage* pong = as<PongMessage>(*message)) {
        uint32_t sample = nowMs - pong->time;
        if (sample > 10 * SILENCE_MS) {
            malformed_ += 1;
            return;
        }
        roundTrip_ = roundTrip_ == 0 ? sample : (roundTrip_ * 7 + sample) / 8;
    } else if (watching_ ? as<WatchStartMessage>(*message) || as<WatchInputsMessage>(*message) ||
                               as<TransferChunkMessage>(*message) || as<LeaveMessage>(*message)
                         : as<InputsMessage>(*message) || as<DigestsMessage>(*message) ||
                               as<LeaveMessage>(*message) ||
                               (resumed_ && as<TransferChunkMessage>(*message))) {
        received.push_back(std::move(*message));
    } else if (const WatchersMessage* watchers = as<WatchersMessage>(*message);
               watchers && !hosting_ && !watching_) {
        watchersHeard_ = watchers->count;
    } else {
        malformed_ += 1;
    }
}

// Connections that are not the player's: dropped when they have not said hello in time, the
// oldest first when the slots run short or one address holds too many.
void NetLink::clearStrangers(uint32_t nowMs) {
    // A slot's time is marked odd so that 0 means none; it may lie a millisecond ahead.
    auto age = [&](const ENetPeer* peer) {
        int32_t age = static_cast<int32_t>(nowMs - firstSeen_[peer - host_->peers]);
        return static_cast<uint32_t>(std::max(age, 0));
    };
    ENetPeer* oldest = nullptr;
    size_t free = 0;
    for (size_t i = 0; i < host_->peerCount; ++i) {
        ENetPeer* peer = &host_->peers[i];
        if (peer->state == ENET_PEER_STATE_DISCONNECTED) {
            firstSeen_[i] = 0;
            free += 1;
            continue;
        }
        if (peer == peer_ || watcherSlot(peer) >= 0)
            continue;
        if (firstSeen_[i] == 0)
            firstSeen_[i] = nowMs | 1;
        if (age(peer) > HELLO_MS) {
            enet_peer_reset(peer);
            firstSeen_[i] = 0;
            free += 1;
            continue;
        }
        int fromThere = 0;
        ENetPeer* oldestThere = peer;
        for (size_t j = 0; j < host_->peerCount; ++j) {
            ENetPeer* other = &host_->peers[j];
            if (other == peer_ || firstSeen_[j] == 0 || watcherSlot(other) >= 0 ||
                other->address.host != peer->address.host)
                continue;
            fromThere += 1;
            if (age(other) > age(oldestThere))
                oldestThere = other;
        }
        if (fromThere > CONNECTIONS_PER_SOURCE) {
            firstSeen_[oldestThere - host_->peers] = 0;
            enet_peer_reset(oldestThere);
            free += 1;
            continue;
        }
        if (!oldest || age(peer) > age(oldest))
            oldest = peer;
    }
    if (free == 0 && oldest) {
        firstSeen_[oldest - host_->peers] = 0;
        enet_peer_reset(oldest);
    }
}

void NetLink::watchTime(uint32_t nowMs) {
    if (hosting_) {
        clearStrangers(nowMs);
        watchWatchers(nowMs);
    }
    if (state_ == LinkState::PLAYING) {
        if (nowMs - lastHeard_ > SILENCE_MS) {
            endWith(LinkEnd::LOST);
            return;
        }
        if (nowMs - lastPing_ >= PING_INTERVAL_MS) {
            sendTo(peer_, PingMessage{nowMs}, false);
            lastPing_ = nowMs;
        }
    } else if (state_ == LinkState::CONNECTING) {
        if (nowMs - since_ > JOIN_MS) {
            endWith(LinkEnd::UNREACHABLE);
        } else if ((!peer_ || peer_->state != ENET_PEER_STATE_CONNECTED) &&
                   nowMs - lastKnock_ >= RECONNECT_MS) {
            knock();
            lastKnock_ = nowMs;
        }
    } else if (state_ == LinkState::WELCOMED && nowMs - since_ > WELCOME_MS) {
        enet_peer_reset(peer_);
        peer_ = nullptr;
        state_ = LinkState::WAITING;
    }
    if (peer_)
        boundRetransmission(peer_);
}

void NetLink::poll(uint32_t nowMs, std::vector<Message>& received) {
    KeyInUse key(keyed_ ? &key_ : nullptr);
    if (!clockStarted_) {
        since_ = lastHeard_ = lastPing_ = lastKnock_ = nowMs;
        clockStarted_ = true;
    }
    auto until = std::chrono::steady_clock::now() + POLL_BUDGET;
    ENetEvent event;
    while (state_ != LinkState::ENDED && state_ != LinkState::REFUSED) {
        int result = enet_host_service(host_, &event, 0);
        if (result <= 0) {
            // Nothing for the game in what was read (ENet reads a bounded number each time).
            if (!datagramsWaiting(host_) || std::chrono::steady_clock::now() >= until)
                break;
            continue;
        }
        switch (event.type) {
        case ENET_EVENT_TYPE_CONNECT:
            connected(event.peer, nowMs);
            break;
        case ENET_EVENT_TYPE_DISCONNECT:
            disconnected(event.peer);
            break;
        case ENET_EVENT_TYPE_RECEIVE:
            packet(event.peer, event.packet->data, event.packet->dataLength, nowMs, received);
            enet_packet_destroy(event.packet);
            break;
        case ENET_EVENT_TYPE_NONE:
            break;
        }
        if (std::chrono::steady_clock::now() >= until)
            break;
    }
    watchTime(nowMs);
    enet_host_flush(host_);
}
