// The invite code a host's player sends to the other player: the host's IPv4 address and UDP
// port and the match's secret, 26 symbols of Crockford base32 and a check symbol, in groups of
// four ("ABCD-EFGH-...-XYZ"). The check finds every mistyped symbol and every two symbols
// swapped. Reading takes any letter case, with or without separators.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "net/match_secret.h"

struct Invite {
    std::array<uint8_t, 4> address{}; // in the order written, 192.0.2.1 as {192, 0, 2, 1}
    uint16_t port = 0;
    MatchSecret secret;
    bool operator==(const Invite&) const = default;
};

std::string inviteCode(const Invite& invite);

enum class InviteReading {
    CODE,       // read into the invite
    NOT_A_CODE, // an address, or anything else that does not look like a code
    MISTYPED,   // looks like a code, but its symbols or check do not agree
};
InviteReading readInviteCode(const std::string& text, Invite& invite);

// Nothing for an address that is not dotted IPv4.
std::optional<std::array<uint8_t, 4>> dottedAddress(const std::string& text);
std::string dottedText(const std::array<uint8_t, 4>& address);

// Where --join (or the join menu) goes: an ADDRESS[:PORT] without a secret, or an invite code.
struct JoinTarget {
    std::string address;
    uint16_t port = 0;
    std::optional<MatchSecret> secret;
};
// False with a one-line reason for a text that is neither (a mistyped code says so).
bool parseJoinTarget(const std::string& text, uint16_t defaultPort, JoinTarget& target,
                     std::string& error);
