/*
 * Passes datagrams between two loopback sockets through a queue ordered by the time each is due.
 * One background thread reads both sockets, applies loss, duplication and delay as packets come
 * in, and sends those whose time has come. Callers on other threads reach it through fields
 * guarded by the mutex and through the atomic stop flag.
 */
#include "tests/support/udp_relay.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <random>
#include <vector>

namespace relay {

namespace {

constexpr uint64_t LIFETIME_MS = 10 * 60 * 1000;
constexpr int POLL_MS = 2;

uint64_t nowMs() {
    using namespace std::chrono;
    // The steady clock never jumps back, so due times and blackout ends stay comparable.
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

sockaddr_in loopback(uint16_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

int openSocket(uint16_t port, uint16_t* bound) {
    int fd = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK, 0);
    sockaddr_in address = loopback(port);
    // Port 0 lets the system pick a free port, which getsockname then reads back.
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        if (fd >= 0)
            close(fd);
        return -1;
    }
    socklen_t size = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    if (bound)
        *bound = ntohs(address.sin_port);
    return fd;
}

struct Packet {
    bool towardsHost;
    std::vector<unsigned char> bytes;
};

} // namespace

UdpRelay::UdpRelay(uint16_t hostPort, const Conditions& conditions)
    : conditions_(conditions), hostPort_(hostPort) {
    joinerSide_ = openSocket(0, &port_);
    hostSide_ = openSocket(0, nullptr);
    // The thread starts only with both sockets open; otherwise port() stays 0 and the destructor
    // closes whichever one did open.
    if (joinerSide_ < 0 || hostSide_ < 0) {
        port_ = 0;
        return;
    }
    thread_ = std::thread([this] { run(); });
}

UdpRelay::~UdpRelay() {
    // The thread must be joined before the sockets close, since it may still be polling or sending
    // on them.
    stop_ = true;
    if (thread_.joinable())
        thread_.join();
    if (joinerSide_ >= 0)
        close(joinerSide_);
    if (hostSide_ >= 0)
        close(hostSide_);
}

void UdpRelay::blackout(uint32_t milliseconds) {
    std::lock_guard lock(mutex_);
    // The blackout is checked as packets arrive, so those already queued still go out during it.
    blackoutUntil_ = nowMs() + milliseconds;
}

void UdpRelay::loseQueued() {
    std::lock_guard lock(mutex_);
    // The queue belongs to the relay thread, so this only leaves a request that run() carries out
    // on its next pass.
    loseQueued_ = true;
}

void UdpRelay::forgeTowardsHost(const std::vector<unsigned char>& datagram) {
    const sockaddr_in host = loopback(hostPort_);
    // Goes straight out, past the queue, the loss settings and the traffic counts.
    sendto(hostSide_, datagram.data(), datagram.size(), 0,
           reinterpret_cast<const sockaddr*>(&host), sizeof host);
}

Direction UdpRelay::towardsHost() const {
    std::lock_guard lock(mutex_);
    return towardsHost_;
}

Direction UdpRelay::towardsJoiner() const {
    std::lock_guard lock(mutex_);
    return towardsJoiner_;
}

void UdpRelay::run() {
    // One seed fixes the sequence of draws, but which packet gets which draw still depends on
    // arrival order.
    std::mt19937 random(conditions_.seed);
    std::uniform_real_distribution<double> chance(0, 1);
    std::uniform_int_distribution<uint32_t> jitter(0, conditions_.jitterMs);
    std::multimap<uint64_t, Packet> queue;
    sockaddr_in joiner{};
    bool joinerKnown = false;
    const sockaddr_in host = loopback(hostPort_);
    uint64_t started = nowMs();

    auto take = [&](int fd, bool towardsHost) {
        unsigned char buffer[65536];
        // At most 256 packets are read per call, so a flood on one socket can't keep the other, or
        // the sending, waiting forever.
        for (int i = 0; i < 256; ++i) {
            sockaddr_in from{};
            socklen_t size = sizeof from;
            ssize_t read =
                recvfrom(fd, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &size);
            // The sockets don't block, so a negative result usually means that nothing more is
            // waiting.
            if (read < 0)
                return;
            if (towardsHost) {
                // Answers go to whichever address last sent to the joiner's socket.
                joiner = from;
                joinerKnown = true;
            }
            uint64_t now = nowMs();
            std::lock_guard lock(mutex_);
            Direction& direction = towardsHost ? towardsHost_ : towardsJoiner_;
            // Counted before the loss is drawn, so dropped packets are part of these totals;
            // duplicates are not counted again.
            direction.packets += 1;
            direction.bytes += static_cast<uint64_t>(read);
            if (now < blackoutUntil_ || chance(random) < conditions_.loss) {
                direction.dropped += 1;
                continue;
            }
            int copies = chance(random) < conditions_.duplicate ? 2 : 1;
            for (int copy = 0; copy < copies; ++copy) {
                // Each copy draws its own delay. With delayMs 50 and jitterMs 20, a packet waits
                // 50 to 70 ms, or 90 to 110 ms when held back for reordering.
                uint64_t due = now + conditions_.delayMs + jitter(random);
                if (chance(random) < conditions_.reorder)
                    due += conditions_.jitterMs + 20;
                queue.emplace(due, Packet{towardsHost, {buffer, buffer + read}});
            }
        }
    };

    while (!stop_ && nowMs() - started < LIFETIME_MS) {
        pollfd fds[2] = {{joinerSide_, POLLIN, 0}, {hostSide_, POLLIN, 0}};
        poll(fds, 2, POLL_MS);
        take(joinerSide_, true);
        take(hostSide_, false);
        // Read after the intake, so a packet with no delay leaves in the same pass.
        uint64_t now = nowMs();
        {
            std::lock_guard lock(mutex_);
            if (loseQueued_)
                queue.clear();
            loseQueued_ = false;
        }
        while (!queue.empty() && queue.begin()->first <= now) {
            const Packet& packet = queue.begin()->second;
            if (packet.towardsHost)
                sendto(hostSide_, packet.bytes.data(), packet.bytes.size(), 0,
                       reinterpret_cast<const sockaddr*>(&host), sizeof host);
            else if (joinerKnown)
                sendto(joinerSide_, packet.bytes.data(), packet.bytes.size(), 0,
                       reinterpret_cast<const sockaddr*>(&joiner), sizeof joiner);
            // Erased only after sending, because packet refers into the queue; an answer with no
            // joiner known yet is discarded here too.
            queue.erase(queue.begin());
        }
    }
}

} // namespace relay
