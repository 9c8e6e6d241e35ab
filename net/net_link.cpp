#include "net/net_link.h"

#include <enet/enet.h>

#include <charconv>

namespace {

constexpr size_t PEER_SLOTS = 4; // the player, and room to refuse a few more politely
constexpr size_t CHANNELS = 2;
constexpr enet_uint8 RELIABLE_CHANNEL = 0;
constexpr enet_uint8 UNRELIABLE_CHANNEL = 1;
// Packets handled per poll, so that a flood cannot hold the frame.
constexpr int EVENTS_PER_POLL = 256;
constexpr size_t WAITING_DATA_LIMIT = 32 * MAX_MESSAGE_BYTES;

bool networkStarted() {
    static const bool started = enet_initialize() == 0;
    return started;
}

ENetHost* createHost(const ENetAddress* address, std::string& error) {
    if (!networkStarted()) {
        error = "ENet could not start";
        return nullptr;
    }
    ENetHost* host = enet_host_create(address, PEER_SLOTS, CHANNELS, 0, 0);
    if (!host) {
        error = address ? "the UDP port " + std::to_string(address->port) + " cannot be opened"
                        : "no UDP socket";
        return nullptr;
    }
    host->maximumPacketSize = MAX_MESSAGE_BYTES;
    host->maximumWaitingData = WAITING_DATA_LIMIT;
    return host;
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

NetLink::NetLink(ENetHost* host, bool hosting, const BuildIdentity& identity)
    : host_(host), hosting_(hosting), identity_(identity),
      state_(hosting ? LinkState::WAITING : LinkState::CONNECTING) {}

std::unique_ptr<NetLink> NetLink::host(uint16_t port, const BuildIdentity& identity, uint32_t seed,
                                       std::string& error) {
    ENetAddress address{};
    address.host = ENET_HOST_ANY;
    address.port = port;
    ENetHost* host = createHost(&address, error);
    if (!host)
        return nullptr;
    std::unique_ptr<NetLink> link(new NetLink(host, true, identity));
    link->seed_ = seed;
    return link;
}

std::unique_ptr<NetLink> NetLink::join(const std::string& address, uint16_t port,
                                       const BuildIdentity& identity, std::string& error) {
    ENetAddress target{};
    if (enet_address_set_host(&target, address.c_str()) != 0) {
        error = "the address " + address + " is not known";
        return nullptr;
    }
    target.port = port;
    ENetHost* host = createHost(nullptr, error);
    if (!host)
        return nullptr;
    std::unique_ptr<NetLink> link(new NetLink(host, false, identity));
    link->peer_ = enet_host_connect(host, &target, CHANNELS, 0);
    if (!link->peer_) {
        error = "no connection could be started";
        return nullptr;
    }
    return link;
}

NetLink::~NetLink() {
    if (peer_)
        enet_peer_disconnect_now(peer_, 0);
    enet_host_flush(host_);
    enet_host_destroy(host_);
}

uint16_t NetLink::port() const {
    return host_->address.port;
}

LinkFigures NetLink::figures() const {
    return {malformed_, host_->totalSentData, host_->totalReceivedData};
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
    if (state_ == LinkState::PLAYING)
        sendTo(peer_, message, reliable);
}

void NetLink::flush() {
    enet_host_flush(host_);
}

void NetLink::leave(const LeaveMessage& message) {
    if (state_ != LinkState::PLAYING)
        return;
    sendTo(peer_, message, true);
    enet_peer_disconnect_later(peer_, 0);
    enet_host_flush(host_);
    peer_ = nullptr;
    state_ = LinkState::ENDED;
}

void NetLink::endWith(LinkEnd end) {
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

void NetLink::connected(ENetPeer* peer, uint32_t nowMs) {
    if (!hosting_) {
        if (peer == peer_)
            sendTo(peer, HelloMessage{identity_.version, identity_.build}, true);
        return;
    }
    if (peer_) {
        refuse(peer, RefuseReason::BUSY);
        return;
    }
    peer_ = peer;
    since_ = nowMs;
    lastHeard_ = nowMs;
}

void NetLink::disconnected(ENetPeer* peer) {
    if (peer != peer_)
        return;
    if (hosting_ && state_ == LinkState::WAITING)
        peer_ = nullptr;
    else if (state_ == LinkState::PLAYING)
        endWith(LinkEnd::LOST);
    else if (state_ == LinkState::CONNECTING)
        endWith(LinkEnd::UNREACHABLE);
}

void NetLink::handshake(const Message& message, uint32_t nowMs) {
    if (hosting_) {
        const HelloMessage* hello = as<HelloMessage>(message);
        if (!hello) {
            malformed_ += 1;
            return;
        }
        RefuseReason reason =
            hello->version != identity_.version ? RefuseReason::VERSION : RefuseReason::BUILD;
        if (hello->version == identity_.version && hello->build == identity_.build) {
            sendTo(peer_, WelcomeMessage{identity_.version, identity_.build, seed_}, true);
            state_ = LinkState::PLAYING;
            lastHeard_ = nowMs;
            return;
        }
        // The refused side's values, for this side's notice.
        refusal_ = {reason, hello->version, hello->build};
        refusals_ += 1;
        refuse(peer_, reason);
        peer_ = nullptr;
        return;
    }
    if (const WelcomeMessage* welcome = as<WelcomeMessage>(message)) {
        if (welcome->version != identity_.version || welcome->build != identity_.build) {
            malformed_ += 1;
            return;
        }
        seed_ = welcome->seed;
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
    if (peer != peer_)
        return;
    std::optional<Message> message = decodeMessage(data, size);
    if (!message) {
        malformed_ += 1;
        return;
    }
    lastHeard_ = nowMs;
    if (state_ != LinkState::PLAYING) {
        handshake(*message, nowMs);
        return;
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
    } else if (as<InputsMessage>(*message) || as<DigestsMessage>(*message) ||
               as<LeaveMessage>(*message)) {
        received.push_back(std::move(*message));
    } else {
        malformed_ += 1;
    }
}

void NetLink::watchTime(uint32_t nowMs) {
    if (state_ == LinkState::PLAYING) {
        if (nowMs - lastHeard_ > SILENCE_MS) {
            endWith(LinkEnd::LOST);
            return;
        }
        if (nowMs - lastPing_ >= PING_INTERVAL_MS) {
            sendTo(peer_, PingMessage{nowMs}, false);
            lastPing_ = nowMs;
        }
    } else if (state_ == LinkState::CONNECTING && nowMs - since_ > HANDSHAKE_MS) {
        endWith(LinkEnd::UNREACHABLE);
    } else if (state_ == LinkState::WAITING && peer_ && nowMs - since_ > HANDSHAKE_MS) {
        // A knock that never said hello.
        enet_peer_disconnect_now(peer_, 0);
        peer_ = nullptr;
    }
}

void NetLink::poll(uint32_t nowMs, std::vector<Message>& received) {
    if (!clockStarted_) {
        since_ = lastHeard_ = lastPing_ = nowMs;
        clockStarted_ = true;
    }
    ENetEvent event;
    for (int i = 0; i < EVENTS_PER_POLL && enet_host_service(host_, &event, 0) > 0; ++i) {
        switch (event.type) {
        case ENET_EVENT_TYPE_CONNECT:
            enet_peer_timeout(event.peer, 0, SILENCE_MS + 500, SILENCE_MS + 500);
            // Inputs travel again in every message; ENet's throttle must not drop them.
            enet_peer_throttle_configure(event.peer, ENET_PEER_PACKET_THROTTLE_INTERVAL,
                                         ENET_PEER_PACKET_THROTTLE_SCALE, 0);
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
        if (state_ == LinkState::ENDED || state_ == LinkState::REFUSED)
            break;
    }
    watchTime(nowMs);
    enet_host_flush(host_);
}
