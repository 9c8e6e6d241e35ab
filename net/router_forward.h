// Asks the router in front of this machine to forward a UDP port to it, while the object lives:
// by UPnP-IGD first, then by NAT-PMP. The forward has a lease, renewed at half its time, so that
// a program that crashed leaves none behind for long; it is removed when the object goes. The
// requests run on a thread of their own (discovery waits for answers), bounded in time.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

enum class ForwardState {
    ASKING,    // no answer yet
    FORWARDED, // the router forwards externalAddress:externalPort to this machine's port
    NONE,      // no router answered, or it refused (reason)
};

struct ForwardStatus {
    ForwardState state = ForwardState::ASKING;
    std::string method;          // "UPnP-IGD" or "NAT-PMP"
    std::string externalAddress; // as the router reports it, dotted IPv4
    uint16_t externalPort = 0;
    std::string reason;   // why there is none, in English
    bool refused = false; // a router answered and refused
};

class RouterForward {
  public:
    // The lease asked for, in seconds.
    static constexpr uint32_t DEFAULT_LEASE_S = 600;

    explicit RouterForward(uint16_t port, uint32_t leaseSeconds = DEFAULT_LEASE_S);
    ~RouterForward();
    RouterForward(const RouterForward&) = delete;
    RouterForward& operator=(const RouterForward&) = delete;

    ForwardStatus status() const;
    uint16_t port() const { return port_; }

  private:
    struct Upnp;
    void run();
    bool askUpnp(Upnp& upnp, std::string& reason);
    bool askNatPmp(uint32_t lifetime, std::string& reason);
    void removeUpnp(Upnp& upnp);
    // Sleeps until the time or the stop; false when stopped.
    bool waitFor(uint32_t seconds);
    void set(const ForwardStatus& status);

    uint16_t port_;
    uint32_t lease_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool stop_ = false;
    ForwardStatus status_;
    std::thread thread_;
};
