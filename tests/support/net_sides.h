// Two network sides in one process playing the toy match over 127.0.0.1, optionally through
// the relay, each frame run by the test's loop with the real clock.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "net/net_link.h"
#include "net/net_play.h"
#include "tests/support/toy_match.h"
#include "tests/support/udp_relay.h"

namespace net_sides {

uint32_t nowMs();
BuildIdentity identity(const std::string& build = "test build");

struct Side {
    toy::ToyMatch match;
    std::unique_ptr<NetLink> link;
    std::unique_ptr<NetPlay> play;
    uint32_t checked = 0; // confirmed steps compared with the straight match
    uint32_t firstWrong = UINT32_MAX;
};

// Polls the links until both play or one of them gives up, at most `ms`; true when both play.
bool handshake(NetLink& host, NetLink& joiner, uint32_t ms);

class Pair {
  public:
    // A host on a free port and a joiner reaching it through a relay with these conditions
    // (none: directly). Both have played the handshake when it returns.
    explicit Pair(const relay::Conditions* conditions, uint32_t stepMs,
                  const std::string& joinerBuild = "test build",
                  const MatchSecret* secret = nullptr);

    bool connected() const { return connected_; }
    // Frames every stepMs until both sides simulated `steps` steps, one side ended, or
    // `limitMs` passed; `each` runs after each frame. False when the limit was reached.
    bool play(uint32_t steps, uint32_t limitMs, const std::function<void()>& each = {});
    // Compares each side's newly confirmed digests with the straight match's.
    void compareWithStraight();

    Side host;
    Side joiner;
    std::unique_ptr<relay::UdpRelay> relay;
    bool pollJoiner = true;

  private:
    uint32_t stepMs_;
    bool connected_ = false;
    std::vector<uint64_t> straight_;
};

} // namespace net_sides
