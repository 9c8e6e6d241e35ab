// A flood of 50 000 datagrams a second of every size from another socket at the host's port,
// for ten seconds, while two sides play the toy match: the match plays on.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <random>
#include <thread>

#include "tests/support/net_sides.h"

namespace {

using net_sides::nowMs;
using net_sides::Pair;

constexpr uint32_t STEP_MS = 10;
constexpr int PER_SECOND = 50000;
constexpr int SECONDS = 10;

// Sends PER_SECOND datagrams a second to 127.0.0.1:port for SECONDS, in batches each
// millisecond, of sizes from 1 byte to beyond what ENet reads at once.
class Flood {
  public:
    explicit Flood(uint16_t port) {
        thread_ = std::thread([this, port] { run(port); });
    }
    ~Flood() {
        stop_ = true;
        thread_.join();
    }
    bool running() const { return !done_; }
    uint64_t sent() const { return sent_; }

  private:
    void run(uint16_t port) {
        int fd = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in host{};
        host.sin_family = AF_INET;
        host.sin_port = htons(port);
        host.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        std::mt19937 random(5);
        std::vector<unsigned char> bytes(9000);
        for (unsigned char& byte : bytes)
            byte = static_cast<unsigned char>(random());
        auto start = std::chrono::steady_clock::now();
        for (int ms = 0; ms < SECONDS * 1000 && !stop_; ++ms) {
            for (int i = 0; i < PER_SECOND / 1000; ++i) {
                size_t size = i % 25 == 0 ? 4096 + random() % 4000 : 1 + random() % 1400;
                bytes[0] = static_cast<unsigned char>(random());
                bytes[1] = static_cast<unsigned char>(random());
                if (sendto(fd, bytes.data(), size, 0, reinterpret_cast<sockaddr*>(&host),
                           sizeof host) > 0)
                    sent_ += 1;
            }
            std::this_thread::sleep_until(start + std::chrono::milliseconds(ms + 1));
        }
        close(fd);
        done_ = true;
    }

    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> done_{false};
    std::atomic<uint64_t> sent_{0};
};

TEST(Flood, FiftyThousandDatagramsASecondForTenSecondsLeaveTheMatchPlaying) {
    Pair pair(nullptr, STEP_MS);
    ASSERT_TRUE(pair.connected());
    ASSERT_TRUE(pair.play(50, 60000));
    uint32_t before = pair.host.play->session().step();
    uint32_t started = nowMs();
    uint64_t sent = 0;
    {
        Flood flood(pair.host.link->port());
        while (flood.running() && pair.host.play->end() == PlayEnd::NONE &&
               pair.joiner.play->end() == PlayEnd::NONE)
            pair.play(UINT32_MAX, 500);
        sent = flood.sent();
    }
    uint32_t during = pair.host.play->session().step() - before;
    uint32_t took = nowMs() - started;
    std::printf("flood: %llu datagrams in %u ms; the host stepped %u times (%.0f a second)\n",
                static_cast<unsigned long long>(sent), took, during, during * 1000.0 / took);
    ASSERT_EQ(pair.host.play->end(), PlayEnd::NONE);
    ASSERT_EQ(pair.joiner.play->end(), PlayEnd::NONE);
    // And it goes on once the flood is over.
    uint32_t after = pair.host.play->session().step();
    EXPECT_TRUE(pair.play(after + 100, 60000));
    EXPECT_EQ(pair.host.play->end(), PlayEnd::NONE);
    EXPECT_EQ(pair.host.firstWrong, UINT32_MAX);
    EXPECT_GE(pair.host.play->session().confirmedSteps(), after + 50);
}

} // namespace
