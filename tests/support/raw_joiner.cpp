/*
 * Plays the joining side of a connection with ENet and the program's own message encoding, and
 * builds broken packets to send over it. The constructor only begins the connection; it is
 * completed by calling service() repeatedly, which answers the connect event with a hello and
 * notes what the host replies. Once service() returns true, a test can pass the results of
 * inputs() or malformedPackets() to send().
 */
#include "tests/support/raw_joiner.h"

#include <enet/enet.h>

#include <algorithm>

#include "net/messages.h"

namespace raw_joiner {

RawJoiner::RawJoiner(uint16_t port, const std::string& build) : build_(build) {
    enet_initialize();
    // No address makes this a client host; it has one peer, two channels and no bandwidth limits.
    host_ = enet_host_create(nullptr, 1, 2, 0, 0);
    ENetAddress address{};
    enet_address_set_host_ip(&address, "127.0.0.1");
    address.port = port;
    peer_ = enet_host_connect(host_, &address, 2, 0);
}

RawJoiner::~RawJoiner() {
    // The peer is dropped without a disconnect message, so the other side notices only by timeout.
    enet_host_destroy(host_);
}

void RawJoiner::send(const std::vector<unsigned char>& bytes, bool reliable) {
    ENetPacket* packet =
        enet_packet_create(bytes.data(), bytes.size(), reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
    // Reliable packets use channel 0 and the others channel 1, so a resend on one does not hold up
    // the other. ENet copied the bytes when the packet was created, and the flush sends them
    // without waiting for the next service().
    enet_peer_send(peer_, reliable ? 0 : 1, packet);
    enet_host_flush(host_);
}

bool RawJoiner::service() {
    ENetEvent event;
    // With a timeout of 0 this handles what has already arrived and never waits, so callers have
    // to poll.
    while (enet_host_service(host_, &event, 0) > 0) {
        if (event.type == ENET_EVENT_TYPE_CONNECT)
            send(encodeMessage(HelloMessage{PROTOCOL_VERSION, build_, std::nullopt}), true);
        if (event.type == ENET_EVENT_TYPE_RECEIVE) {
            auto message = decodeMessage(event.packet->data, event.packet->dataLength);
            welcomed_ = welcomed_ || (message && std::holds_alternative<WelcomeMessage>(*message));
            if (const InputsMessage* inputs =
                    message ? std::get_if<InputsMessage>(&*message) : nullptr)
                hostHolds_ = std::max(hostHolds_, inputs->received);
            enet_packet_destroy(event.packet);
        }
    }
    return welcomed_;
}

std::vector<unsigned char> RawJoiner::inputs(uint32_t steps, uint32_t hostStepsHeld) const {
    // For 50 steps this sends 34 to 49; for 10 steps, 0 to 9.
    uint32_t first = steps > 16 ? steps - 16 : 0;
    InputsMessage message{hostStepsHeld, first, 0, {}};
    for (uint32_t step = first; step < steps; ++step)
        message.inputs.push_back({static_cast<uint8_t>(step / 20 % 2 ? 1 : 4), 0});
    return encodeMessage(message);
}

std::vector<std::vector<unsigned char>> malformedPackets(const std::string& build) {
    std::vector<Message> kinds = {HelloMessage{PROTOCOL_VERSION, "x", std::nullopt},
                                  WelcomeMessage{PROTOCOL_VERSION, "x", 1},
                                  RefuseMessage{RefuseReason::BUSY, 1, "x"},
                                  InputsMessage{0, 0, 0, {{1, 0}, {2, 0}}},
                                  DigestsMessage{0, {1, 2}},
                                  LeaveMessage{LeaveReason::QUIT, 0},
                                  PingMessage{1},
                                  PongMessage{1}};
    std::vector<std::vector<unsigned char>> packets;
    for (const Message& kind : kinds) {
        std::vector<unsigned char> bytes = encodeMessage(kind);
        // The shortened copy is taken before the extra byte is appended, so each kind yields one
        // packet a byte short and one a byte long.
        packets.emplace_back(bytes.begin(), bytes.end() - 1);
        bytes.push_back(0xff);
        packets.push_back(bytes);
    }
    packets.push_back({4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0x80}); // an unknown input flag
    packets.push_back({5, 0, 0, 0, 0, 0});                         // no digests
    packets.push_back({6, 9, 0, 0, 0, 0});                         // no such reason to leave
    packets.push_back({0});
    packets.push_back({0xff, 1, 2, 3});
    // Well formed but out of their moment: a handshake during play.
    packets.push_back(encodeMessage(HelloMessage{PROTOCOL_VERSION, build, std::nullopt}));
    // Both handshakes carry the caller's build, unlike the "x" above, so a mismatched build is not
    // what sets them apart.
    packets.push_back(encodeMessage(WelcomeMessage{PROTOCOL_VERSION, build, 5}));
    return packets;
}

} // namespace raw_joiner
