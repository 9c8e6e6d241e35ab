// A UDP relay on 127.0.0.1 between a joiner and a host, making the line between them worse:
// delay, jitter, loss, duplication, reordering and blackouts, each way alike. The joiner sends
// to port(); the relay forwards to the host's port from a socket of its own, and the answers
// back. Its thread ends with the object, and after a lifetime of ten minutes at the latest.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace relay {

struct Conditions {
    uint32_t delayMs = 0;  // one way
    uint32_t jitterMs = 0; // up to this much more, at random per packet
    double loss = 0;       // fraction of packets dropped
    double duplicate = 0;  // fraction sent twice
    double reorder = 0;    // fraction held back behind the next ones
    uint32_t seed = 1;
};

struct Direction {
    uint64_t packets = 0; // taken in
    uint64_t bytes = 0;   // UDP payload taken in
    uint64_t dropped = 0;
};

class UdpRelay {
  public:
    UdpRelay(uint16_t hostPort, const Conditions& conditions);
    ~UdpRelay();
    UdpRelay(const UdpRelay&) = delete;
    UdpRelay& operator=(const UdpRelay&) = delete;

    // 0 when the sockets could not be opened.
    uint16_t port() const { return port_; }
    // Every packet either way is lost for this long from now.
    void blackout(uint32_t milliseconds);
    // The packets on their way now, either way, are lost.
    void loseQueued();
    // Sends these bytes to the host from the relay's own socket, the joiner's address as the
    // host knows it: a datagram forged by someone on the line.
    void forgeTowardsHost(const std::vector<unsigned char>& datagram);
    // Traffic so far: towards the host and back towards the joiner.
    Direction towardsHost() const;
    Direction towardsJoiner() const;

  private:
    void run();

    Conditions conditions_;
    int joinerSide_ = -1; // bound to port_, talks with the joiner
    int hostSide_ = -1;   // talks with the host
    uint16_t hostPort_;
    uint16_t port_ = 0;
    mutable std::mutex mutex_;
    Direction towardsHost_;
    Direction towardsJoiner_;
    uint64_t blackoutUntil_ = 0;
    bool loseQueued_ = false;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

} // namespace relay
