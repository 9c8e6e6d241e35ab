// A joiner written on ENet directly, sending whatever bytes a test gives it, and the malformed
// packets of every message kind that such a joiner throws at a host that plays.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct _ENetHost;
struct _ENetPeer;

namespace raw_joiner {

class RawJoiner {
  public:
    // Connects to 127.0.0.1:port and says hello with this build identity.
    RawJoiner(uint16_t port, const std::string& build);
    ~RawJoiner();
    RawJoiner(const RawJoiner&) = delete;
    RawJoiner& operator=(const RawJoiner&) = delete;

    void send(const std::vector<unsigned char>& bytes, bool reliable);
    // Services the connection; true once the host's welcome came.
    bool service();
    // How many of this joiner's steps the host said it holds.
    uint32_t hostHolds() const { return hostHolds_; }
    // The inputs of steps 0 up to `steps`, the last 16 of them, as one input message.
    std::vector<unsigned char> inputs(uint32_t steps, uint32_t hostStepsHeld) const;

  private:
    _ENetHost* host_;
    _ENetPeer* peer_;
    std::string build_;
    bool welcomed_ = false;
    uint32_t hostHolds_ = 0;
};

// Every message kind cut short and with a byte too many, fields out of range, and a handshake
// during play.
std::vector<std::vector<unsigned char>> malformedPackets(const std::string& build);

} // namespace raw_joiner
