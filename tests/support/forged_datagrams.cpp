/*
 * Builds raw ENet datagrams byte by byte: a two-byte protocol header followed by one command. Each
 * builder returns one datagram per session number, identical but for the session bits in the
 * header, so one of the set carries the number the receiver expects.
 */
#include "tests/support/forged_datagrams.h"

namespace forged {

namespace {

constexpr int SESSIONS = 4;
constexpr unsigned char COMMAND_DISCONNECT = 4;
constexpr unsigned char COMMAND_SEND_UNSEQUENCED = 9;
constexpr unsigned char FLAG_UNSEQUENCED = 0x40;

// Appends the high byte first, the network order ENet uses.
void put16(Datagram& bytes, uint16_t value) {
    bytes.push_back(static_cast<unsigned char>(value >> 8));
    bytes.push_back(static_cast<unsigned char>(value));
}

// The protocol header: the peer's number with the session in bits 12 and 13, no sent time.
Datagram header(uint16_t peer, int session) {
    Datagram bytes;
    // The mask keeps the peer number out of the session bits: peer 5 with session 2 gives 0x2005,
    // written as 0x20, 0x05.
    put16(bytes, static_cast<uint16_t>((peer & 0x0fff) | session << 12));
    return bytes;
}

} // namespace

std::vector<Datagram> disconnect(uint16_t peer) {
    std::vector<Datagram> datagrams;
    for (int session = 0; session < SESSIONS; ++session) {
        Datagram bytes = header(peer, session);
        bytes.insert(bytes.end(), {COMMAND_DISCONNECT, 0xff, 0, 0, 0, 0, 0, 0});
        datagrams.push_back(bytes);
    }
    return datagrams;
}

std::vector<Datagram> unsequenced(uint16_t peer, uint16_t group,
                                  const std::vector<unsigned char>& message) {
    std::vector<Datagram> datagrams;
    for (int session = 0; session < SESSIONS; ++session) {
        Datagram bytes = header(peer, session);
        bytes.insert(bytes.end(), {COMMAND_SEND_UNSEQUENCED | FLAG_UNSEQUENCED, 1, 0, 0});
        put16(bytes, group);
        // The length field has 16 bits, so a message may hold at most 65535 bytes.
        put16(bytes, static_cast<uint16_t>(message.size()));
        bytes.insert(bytes.end(), message.begin(), message.end());
        datagrams.push_back(bytes);
    }
    return datagrams;
}

} // namespace forged
