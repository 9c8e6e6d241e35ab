// ENet datagrams as a stranger on the line would write them, without the match's keyed check:
// a disconnect, an unsequenced message on the input channel, for every one of the four
// session numbers the stranger has to guess.
#pragma once

#include <cstdint>
#include <vector>

namespace forged {

using Datagram = std::vector<unsigned char>;

// The disconnect command to the host's peer `peer`.
std::vector<Datagram> disconnect(uint16_t peer);
// The message bytes as an unsequenced packet on channel 1 in this unsequenced group.
std::vector<Datagram> unsequenced(uint16_t peer, uint16_t group,
                                  const std::vector<unsigned char>& message);

} // namespace forged
