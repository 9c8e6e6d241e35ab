// The connection between two duel programs on ENet: one host waiting on a UDP port, one
// joiner. With a match secret every datagram carries a check keyed with it, and one without
// is dropped before ENet reads it. The first exchange compares protocol version and build; a
// mismatch is refused with both sides' values, and a third program knocking while two play is
// refused politely. The match begins on the host when the joiner's first message of play
// shows that the welcome arrived. Only the game's own silence rule ends a match: the
// transport waits as long as it takes. A waiting host drops strangers that connect and never
// say hello, oldest first when its slots run short, so that they do not keep a joiner out.
// A host lets in up to MAX_WATCHERS watchers at any time: each is welcomed, then sent the
// match's start and its confirmed inputs (see WatcherSlots), answered when it pings, and let
// go when it falls silent; nothing a watcher sends reaches the match. The player is told how
// many watch.
// Channel 0 carries reliable messages (handshake, digests, leaving), channel 1 unreliable
// ones (inputs, round-trip pings). Every packet is decoded and checked before use; one that
// is not a well-formed message of the right moment is dropped and counted.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "net/match_secret.h"
#include "net/messages.h"
#include "net/watcher_slots.h"

struct _ENetHost;
struct _ENetPeer;

struct BuildIdentity {
    uint16_t version = PROTOCOL_VERSION;
    std::string build;
    // How many leading characters of the builds must agree; the rest is for people.
    size_t compared = std::string::npos;
    bool matches(const std::string& other) const {
        return build.compare(0, compared, other, 0, compared) == 0;
    }
};

enum class LinkState {
    WAITING,    // the host, for a joiner
    WELCOMED,   // the host, until the joiner's first message of play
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
    uint64_t fromWatchersRefused = 0; // the host: watchers' messages that are not a watcher's
};

class NetLink {
  public:
    // Nothing, with the reason in error, when ENet or the port cannot be had. Without a
    // secret the match's datagrams carry no keyed check (an unprotected match).
    static std::unique_ptr<NetLink> host(uint16_t port, const BuildIdentity& identity,
                                         uint32_t seed, std::string& error,
                                         const MatchSecret* secret = nullptr);
    static std::unique_ptr<NetLink> join(const std::string& address, uint16_t port,
                                         const BuildIdentity& identity, std::string& error,
                                         const MatchSecret* secret = nullptr);
    // A watcher of the match the host at this address plays.
    static std::unique_ptr<NetLink> watch(const std::string& address, uint16_t port,
                                          const BuildIdentity& identity, std::string& error,
                                          const MatchSecret* secret = nullptr);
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
    // Says goodbye: the message goes out, and the connection closes once the other side has
    // it (or after LINGER_MS).
    void leave(const LeaveMessage& message);
    // This side's identity, when it is known only after the link was made (before the
    // handshake has begun).
    void setIdentity(const BuildIdentity& identity) { identity_ = identity; }
    // The host, its match over (the other left, fell silent or diverged): lets the old joiner
    // go and waits for a joiner again, the next match with this seed.
    void listenAgain(uint32_t seed);
    // The host, its joiner gone: waits for a joiner as listenAgain does, but answers the next
    // one with a resume of this match at the step, whose state the transfer carries. Until
    // the joiner's first message of play, send() reaches it too (the transfer's chunks).
    void listenForRejoin(uint32_t transfer, uint32_t step);
    bool offeringResume() const { return offer_.has_value(); }
    // The joiner, its host gone silent: knocks again for JOIN_MS, as at the start, asking to
    // come back into its match.
    void joinAgain();
    // The joiner, before its first knock is answered: asks to come back into the match of
    // this seed (one it played at this host before).
    void setRejoining(std::optional<uint32_t> seed) { rejoining_ = seed; }
    // The joiner, once welcomed: the host's resume of a match that went on without it, when
    // that is what it answered.
    const std::optional<ResumeMessage>& resumed() const { return resumed_; }
    // The host, each frame of play: the players' inputs in player order, for the watchers.
    void serveWatchers(const std::vector<PlayerInput>& first,
                       const std::vector<PlayerInput>& second, uint32_t nowMs,
                       const WatcherSlots::Snapshot& snapshot = {});
    // The host: its watchers; the joiner: how many the host said watch.
    size_t watchers() const { return hosting_ ? watcherSlots_.count() : watchersHeard_; }
    bool watching() const { return watching_; }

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
    bool protectedMatch() const { return keyed_; }
    // The joiner: how long it goes on trying to reach the host.
    uint32_t triesForMs(uint32_t nowMs) const;

    // The silence after which the other side counts as gone.
    static constexpr uint32_t SILENCE_MS = 2000;
    // How long a joiner tries to reach the host, knocking again every RECONNECT_MS.
    static constexpr uint32_t JOIN_MS = 30000;
    static constexpr uint32_t RECONNECT_MS = 2000;
    // How long a host waits for a knock's hello, and for the first message after its welcome.
    static constexpr uint32_t HELLO_MS = 5000;
    static constexpr uint32_t WELCOME_MS = 20000;
    static constexpr uint32_t PING_INTERVAL_MS = 250;
    // How long a side that leaves waits for its last messages to be acknowledged: on a line
    // that loses one datagram in five, a second was not always enough for the last digests and
    // the leave, and the other side then took the leave for a drop.
    static constexpr uint32_t LINGER_MS = 3000;

  private:
    NetLink(_ENetHost* host, bool hosting, const BuildIdentity& identity,
            const MatchSecret* secret);
    void connected(_ENetPeer* peer, uint32_t nowMs);
    void disconnected(_ENetPeer* peer);
    void packet(_ENetPeer* peer, const unsigned char* data, size_t size, uint32_t nowMs,
                std::vector<Message>& received);
    void hello(_ENetPeer* peer, const Message& message, uint32_t nowMs);
    void handshake(const Message& message, uint32_t nowMs);
    void helloWhileBusy(_ENetPeer* peer, const Message& message);
    void answerReturning(uint32_t nowMs);
    void knock();
    int watcherSlot(const _ENetPeer* peer) const;
    void admitWatcher(_ENetPeer* peer, uint32_t nowMs);
    void watcherPacket(size_t slot, const Message& message, uint32_t nowMs);
    void dropWatcher(size_t slot);
    void watchWatchers(uint32_t nowMs);
    // The host's match is over: its watchers are told.
    void endWatch();
    void clearStrangers(uint32_t nowMs);
    void refuse(_ENetPeer* peer, RefuseReason reason);
    void sendTo(_ENetPeer* peer, const Message& message, bool reliable);
    void watchTime(uint32_t nowMs);
    void endWith(LinkEnd end);

    _ENetHost* host_;
    _ENetPeer* peer_ = nullptr; // the one other player, connecting or playing
    std::string target_;        // the joiner's host address
    uint16_t targetPort_ = 0;
    bool keyed_ = false;
    std::array<unsigned char, 16> key_{};
    std::vector<uint32_t> firstSeen_; // per peer slot: when a stranger's connection appeared
    uint32_t lastKnock_ = 0;
    bool hosting_;
    bool watching_ = false;
    WatcherSlots watcherSlots_;
    std::array<_ENetPeer*, MAX_WATCHERS> watcherPeers_{};
    std::array<uint32_t, MAX_WATCHERS> watcherHeard_{};
    size_t watchersTold_ = 0;  // the host: the count its player was last sent
    size_t watchersHeard_ = 0; // the joiner: the count its host sent
    uint64_t fromWatchersRefused_ = 0;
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
    struct ResumeOffer {
        uint32_t transfer;
        uint32_t step;
    };
    std::optional<ResumeOffer> offer_;
    std::optional<ResumeMessage> resumed_;
    std::optional<uint32_t> rejoining_;
    std::vector<uint32_t> pastSeeds_; // the host's matches that waited for their joiner in vain
    _ENetPeer* returning_ = nullptr;  // the joiner, started again while its match still ran
    HelloMessage returningHello_;
};

// Splits "address[:port]"; false when the port is not a number from 1 to 65535.
bool parseAddress(const std::string& text, uint16_t defaultPort, std::string& address,
                  uint16_t& port);
