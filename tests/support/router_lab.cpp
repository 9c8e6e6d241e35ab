/*
 * Builds the lab by running ip, nft and miniupnpd as shell commands, with the process id in each
 * namespace name. The constructor stops at the first failed step and leaves the reason in
 * problem_, so callers check made() before using the rest. startMiniupnpd and stopMiniupnpd share
 * a pid file in the temporary folder and the flag upnpd_. Inside moves the calling thread into one
 * of the namespaces and back, while run enters a namespace just for one command.
 */
#include "tests/support/router_lab.h"

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "tests/support/program_run.h"

namespace router_lab {

namespace {

// NAT for the home side, a forward from outside only where miniupnpd set one up (its own
// chains, which it fills), nothing else in from outside.
constexpr const char* RULES = R"(table inet filter {
    chain forward {
        type filter hook forward priority 0; policy drop;
        ct state established,related accept
        iifname "lan0" oifname "wan0" accept
        jump miniupnpd
    }
    chain miniupnpd {
    }
    chain prerouting {
        type nat hook prerouting priority -100; policy accept;
        jump prerouting_miniupnpd
    }
    chain postrouting {
        type nat hook postrouting priority 100; policy accept;
        oifname "wan0" masquerade
        jump postrouting_miniupnpd
    }
    chain prerouting_miniupnpd {
    }
    chain postrouting_miniupnpd {
    }
}
)";

// The permission lines are matched in order: the home network's ports from 1024 up are allowed
// before the last line denies everything else.
constexpr const char* UPNPD_CONFIG = R"(ext_ifname=wan0
listening_ip=lan0
http_port=0
enable_natpmp=yes
enable_upnp=yes
secure_mode=yes
system_uptime=yes
min_lifetime=2
max_lifetime=3600
clean_ruleset_interval=2
uuid=3d3cec3a-8cf0-11e0-98ee-001a6bd2d07b
allow 1024-65535 10.201.1.0/24 1024-65535
deny 0-65535 0.0.0.0/0 0-65535
)";

// True only when the command exits with status 0; its output and errors are dropped.
bool quiet(const std::string& command) {
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

} // namespace

// The array follows the order of Side, whose value is the index. With process id 4321,
// Side::ROUTER gives "duel-router-4321".
std::string RouterLab::name(Side side) const {
    const char* names[] = {"home", "router", "internet"};
    return "duel-" + std::string(names[static_cast<int>(side)]) + "-" + tag_;
}

RouterLab::RouterLab() : tag_(std::to_string(getpid())) {
    if (geteuid() != 0) {
        problem_ = "the test is not run as root";
        return;
    }
    // mkdtemp replaces the X characters in place, so it needs a writable array.
    char pattern[] = "/tmp/duel-router-labXXXXXX";
    if (!mkdtemp(pattern)) {
        problem_ = "no temporary folder";
        return;
    }
    folder_ = pattern;
    std::string home = name(Side::HOME), router = name(Side::ROUTER),
                internet = name(Side::INTERNET);
    // Order matters: a namespace must exist before a cable end is put into it, and home's default
    // route is accepted only once eth0 has its address and is up.
    const std::string steps[] = {
        "ip netns add " + home,
        "ip netns add " + router,
        "ip netns add " + internet,
        "ip -n " + home + " link add eth0 type veth peer name lan0 netns " + router,
        "ip -n " + internet + " link add eth0 type veth peer name wan0 netns " + router,
        "ip -n " + home + " addr add " + HOME_ADDRESS + "/24 dev eth0",
        "ip -n " + router + " addr add 10.201.1.1/24 dev lan0",
        "ip -n " + router + " addr add " + ROUTER_OUTSIDE + "/24 dev wan0",
        "ip -n " + internet + " addr add " + INTERNET_ADDRESS + "/24 dev eth0",
        "ip -n " + home + " link set lo up",
        "ip -n " + home + " link set eth0 up",
        "ip -n " + router + " link set lo up",
        "ip -n " + router + " link set lan0 up",
        "ip -n " + router + " link set wan0 up",
        "ip -n " + internet + " link set lo up",
        "ip -n " + internet + " link set eth0 up",
        "ip -n " + home + " route add default via 10.201.1.1",
        "ip netns exec " + router + " sysctl -qw net.ipv4.ip_forward=1",
    };
    for (const std::string& step : steps)
        if (!quiet(step)) {
            problem_ = "'" + step + "' failed";
            return;
        }
    std::ofstream(folder_ + "/router.nft") << RULES;
    if (!quiet("ip netns exec " + router + " nft -f " + folder_ + "/router.nft"))
        problem_ = "nftables could not be set up in the router's namespace";
}

// Also cleans up after a constructor that stopped halfway: deleting a namespace that does not
// exist fails quietly. The daemon goes first, because its pid is read from the folder removed
// last.
RouterLab::~RouterLab() {
    stopMiniupnpd();
    for (Side side : {Side::HOME, Side::ROUTER, Side::INTERNET})
        quiet("ip netns delete " + name(side));
    if (!folder_.empty())
        std::filesystem::remove_all(folder_);
}

bool RouterLab::startMiniupnpd(bool upnp) {
    std::string pidFile = folder_ + "/miniupnpd.pid";
    std::string config = folder_ + (upnp ? "/miniupnpd.conf" : "/natpmp-only.conf");
    std::ofstream(config) << UPNPD_CONFIG << (upnp ? "" : "enable_upnp=no\n");
    // miniupnpd puts itself in the background, so the command returns while the daemon may still
    // be starting.
    upnpd_ = quiet("ip netns exec " + name(Side::ROUTER) + " miniupnpd -f " + config + " -P " +
                   pidFile);
    // Up once it has written its pid.
    for (int i = 0; i < 100 && upnpd_ && !std::filesystem::exists(pidFile); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // The loop above waits at most 100 times 50 ms, 5 seconds; this pause comes on top of it.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    return upnpd_ && std::filesystem::exists(pidFile);
}

void RouterLab::stopMiniupnpd() {
    if (!upnpd_)
        return;
    // Cleared first, so that a second call, or the destructor after an explicit stop, does
    // nothing.
    upnpd_ = false;
    std::ifstream file(folder_ + "/miniupnpd.pid");
    pid_t pid = 0;
    // A pid of zero or below would make kill signal a whole group of processes.
    if (!(file >> pid) || pid <= 0)
        return;
    kill(pid, SIGTERM);
    // Signal 0 only asks whether the process still exists. Network namespaces do not separate
    // process ids, so the pid in the file is valid here too.
    for (int i = 0; i < 100 && kill(pid, 0) == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

std::string RouterLab::natRules() const {
    return run(Side::ROUTER, "nft list chain inet filter prerouting_miniupnpd");
}

std::string RouterLab::run(Side side, const std::string& command) const {
    return program_run::output("ip netns exec " + name(side) + " " + command + " 2>&1");
}

// setns moves only the calling thread, so the object must be destroyed on the thread that made it.
// Close-on-exec keeps both descriptors out of the programs started meanwhile.
Inside::Inside(const RouterLab& lab, Side side) {
    own_ = open("/proc/self/ns/net", O_RDONLY | O_CLOEXEC);
    int target = open(("/var/run/netns/" + lab.name(side)).c_str(), O_RDONLY | O_CLOEXEC);
    entered_ = own_ >= 0 && target >= 0 && setns(target, CLONE_NEWNET) == 0;
    if (target >= 0)
        close(target);
}

Inside::~Inside() {
    if (own_ >= 0) {
        // Going back is needed only after a successful move; own_ is closed either way.
        if (entered_)
            setns(own_, CLONE_NEWNET);
        close(own_);
    }
}

} // namespace router_lab
