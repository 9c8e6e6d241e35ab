// The connection between two duel programs on ENet: one host waiting on a UDP port, one
// joiner. The first exchange compares protocol version and build; a mismatch is refused with
// both sides' values, and a third program knocking while two play is refused politely.
// Channel 0 carries reliable messages (handshake, digests, leaving), channel 1 unreliable
// ones (inputs, round-trip pings). Every packet is decoded and checked before use; one that
// is not a well-formed message of the right moment is dropped and counted.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "net/messages.h"

struct _ENetHost;
struct _ENetPeer;

struct BuildIdentity {
    uint16_t version = PROTOCOL_VERSION;
    std::string build;
};

enum class LinkState {
    WAITING,    // the host, for a joiner
    CONNECTING, // the joiner, until welcomed
    PLAYING,
    REFUSED, // the joiner, refused by the host
    ENDED,   // the other side went away, fell silent or never answered
};

enum class LinkEnd {
    NONE,
    REFUSED,     // the host refused this joiner (see refusal())
    UNREACHABLE, // no host answered
    LOST,        // the other side disconnected or fell silent
};

struct LinkFigures {
    uint64_t malformed = 0; // packets dropped as not a message of their moment
    uint64_t bytesSent = 0; // UDP payload, ENet's headers included
    uint64_t bytesReceived = 0;
};

class NetLink {
  public:
    // Nothing, with the reason in error, when ENet or the port cannot be had.
    static std::unique_ptr<NetLink> host(uint16_t port, const BuildIdentity& identity,
                                         uint32_t seed, std::string& error);
    static std::unique_ptr<NetLink> join(const std::string& address, uint16_t port,
                                         const BuildIdentity& identity, std::string& error);
    ~NetLink();
    NetLink(const NetLink&) = delete;
    NetLink& operator=(const NetLink&) = delete;

    // Services the network without blocking; the other player's messages from the moment
    // play began are appended to received (pings are answered here).
    void poll(uint32_t nowMs, std::vector<Message>& received);
    // Nothing is sent unless playing.
    void send(const Message& message, bool reliable);
    // Sends what is queued now.
    void flush();
    // Says goodbye: the message goes out, then the connection closes.
    void leave(const LeaveMessage& message);

    LinkState state() const { return state_; }
    LinkEnd end() const { return end_; }
    // The host's refusal of this joiner; on the host, the last refusal it gave.
    const RefuseMessage& refusal() const { return refusal_; }
    // How many joiners this host refused so far.
    uint32_t refusals() const { return refusals_; }
    uint32_t seed() const { return seed_; }
    uint16_t port() const;
    // Smoothed round trip in milliseconds, 0 before the first answer.
    uint32_t roundTripMs() const { return roundTrip_; }
    LinkFigures figures() const;

    // The silence after which the other side counts as gone.
    static constexpr uint32_t SILENCE_MS = 2000;
    // How long a joiner tries to reach the host, and a host waits for a knock's hello.
    static constexpr uint32_t HANDSHAKE_MS = 5000;
    static constexpr uint32_t PING_INTERVAL_MS = 250;

  private:
    NetLink(_ENetHost* host, bool hosting, const BuildIdentity& identity);
    void connected(_ENetPeer* peer, uint32_t nowMs);
    void disconnected(_ENetPeer* peer);
    void packet(_ENetPeer* peer, const unsigned char* data, size_t size, uint32_t nowMs,
                std::vector<Message>& received);
    void handshake(const Message& message, uint32_t nowMs);
    void refuse(_ENetPeer* peer, RefuseReason reason);
    void sendTo(_ENetPeer* peer, const Message& message, bool reliable);
    void watchTime(uint32_t nowMs);
    void endWith(LinkEnd end);

    _ENetHost* host_;
    _ENetPeer* peer_ = nullptr; // the one other player, connecting or playing
    bool hosting_;
    BuildIdentity identity_;
    LinkState state_;
    LinkEnd end_ = LinkEnd::NONE;
    RefuseMessage refusal_;
    uint32_t refusals_ = 0;
    uint32_t seed_ = 0;
    uint32_t since_ = 0;     // when the current phase began
    uint32_t lastHeard_ = 0; // when the other side was last heard
    uint32_t lastPing_ = 0;
    uint32_t roundTrip_ = 0;
    bool clockStarted_ = false;
    uint64_t malformed_ = 0;
};

// Splits "address[:port]"; false when the port is not a number from 1 to 65535.
bool parseAddress(const std::string& text, uint16_t defaultPort, std::string& address,
                  uint16_t& port);
