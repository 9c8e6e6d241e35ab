/*
 * Keeps one UDP port forwarded by the router for as long as a RouterForward lives. The constructor
 * starts a thread that asks by UPnP-IGD first and by NAT-PMP only if that fails, renews the
 * mapping at half its lease, and removes it once stopped. The thread publishes its results through
 * set(), and callers read them with status(). Both status_ and stop_ are shared between threads
 * and guarded by mutex_, while the UPnP details stay on the thread's own stack.
 */
#include "net/router_forward.h"

#include <arpa/inet.h>
#include <miniupnpc/miniupnpc.h>
#include <miniupnpc/upnpcommands.h>
#include <miniupnpc/upnperrors.h>
#include <natpmp.h>
#include <sys/select.h>

#include <chrono>

namespace {

// How long discovery waits for routers to announce themselves, and a NAT-PMP request for
// its answer (the library's own retries would go on for a minute).
constexpr int DISCOVERY_MS = 1500;
constexpr auto NAT_PMP_WAIT = std::chrono::milliseconds(2500);
// A removal is sent as the program ends: its answer is waited for only briefly.
constexpr auto NAT_PMP_REMOVAL_WAIT = std::chrono::milliseconds(500);
constexpr int UPNP_NO_LEASES = 725; // OnlyPermanentLeasesSupported
constexpr const char* DESCRIPTION = "duel";

} // namespace

// What one UPnP request leaves for the next: a renewal reuses the router's URLs instead of
// discovering again, and removal needs them too. The destructor frees the URLs only if discovery
// filled them.
struct RouterForward::Upnp {
    UPNPUrls urls{};
    IGDdatas data{};
    char lanAddress[64] = {};
    bool found = false;
    bool mapped = false;
    // In seconds, as text; "0" asks for a mapping without an expiry.
    std::string lease;
    ~Upnp() {
        if (found)
            FreeUPNPUrls(&urls);
    }
};

// A lease below 2 is raised to 2, because run() waits for lease_ / 2 whole seconds: a lease of 1
// would give 0 and renew without pause.
RouterForward::RouterForward(uint16_t port, uint32_t leaseSeconds)
    : port_(port), lease_(leaseSeconds < 2 ? 2 : leaseSeconds), thread_([this] { run(); }) {}

RouterForward::~RouterForward() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Set under the lock, so that waitFor() cannot miss the wake-up between testing stop_ and
        // falling asleep.
        stop_ = true;
    }
    wake_.notify_all();
    // Blocks until the thread has removed its mapping; a UPnP discovery under way is not cut
    // short.
    thread_.join();
}

ForwardStatus RouterForward::status() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return status_;
}

void RouterForward::set(const ForwardStatus& status) {
    std::lock_guard<std::mutex> lock(mutex_);
    status_ = status;
}

// True when the time passed without a stop, false as soon as one is asked for. With 0 seconds it
// only tests stop_.
bool RouterForward::waitFor(uint32_t seconds) {
    std::unique_lock<std::mutex> lock(mutex_);
    return !wake_.wait_for(lock, std::chrono::seconds(seconds), [this] { return stop_; });
}

// The first call finds the router; later ones only repeat the mapping request, which renews the
// lease. On failure the reason is filled in and the published status is left to run().
bool RouterForward::askUpnp(Upnp& upnp, std::string& reason) {
    std::string port = std::to_string(port_);
    if (!upnp.found) {
        int error = 0;
        UPNPDev* devices =
            upnpDiscover(DISCOVERY_MS, nullptr, nullptr, UPNP_LOCAL_PORT_ANY, 0, 2, &error);
        int found = devices ? UPNP_GetValidIGD(devices, &upnp.urls, &upnp.data, upnp.lanAddress,
                                               sizeof upnp.lanAddress)
                            : 0;
        freeUPNPDevlist(devices);
        if (found == 0) {
            reason = "no UPnP-IGD router answers";
            return false;
        }
        // Set before the connection test, since any nonzero result has filled the URLs and they
        // must be freed even if the router is turned down.
        upnp.found = true;
        if (found != 1) {
            reason = "the UPnP-IGD router has no connection";
            return false;
        }
        upnp.lease = std::to_string(lease_);
    }
    int result = UPNP_AddPortMapping(upnp.urls.controlURL, upnp.data.first.servicetype,
                                     port.c_str(), port.c_str(), upnp.lanAddress, DESCRIPTION,
                                     "UDP", nullptr, upnp.lease.c_str());
    if (result == UPNP_NO_LEASES) {
        // Kept for the renewals, which then ask for a permanent mapping at once.
        upnp.lease = "0";
        result = UPNP_AddPortMapping(upnp.urls.controlURL, upnp.data.first.servicetype,
                                     port.c_str(), port.c_str(), upnp.lanAddress, DESCRIPTION,
                                     "UDP", nullptr, upnp.lease.c_str());
    }
    if (result != UPNPCOMMAND_SUCCESS) {
        const char* why = strupnperror(result);
        reason = std::string("the UPnP-IGD router refuses (") + (why ? why : "error") + ")";
        return false;
    }
    upnp.mapped = true;
    char external[40] = {};
    in_addr parsed{};
    // The forwarding counts even if the address query fails: externalAddress then stays empty.
    ForwardStatus status{ForwardState::FORWARDED, "UPnP-IGD", "", port_, "", false};
    // Only a dotted IPv4 address is taken from the router's answer for the screen and code.
    if (UPNP_GetExternalIPAddress(upnp.urls.controlURL, upnp.data.first.servicetype, external) ==
            UPNPCOMMAND_SUCCESS &&
        inet_pton(AF_INET, external, &parsed) == 1)
        status.externalAddress = external;
    set(status);
    return true;
}

void RouterForward::removeUpnp(Upnp& upnp) {
    if (!upnp.mapped)
        return;
    std::string port = std::to_string(port_);
    UPNP_DeletePortMapping(upnp.urls.controlURL, upnp.data.first.servicetype, port.c_str(), "UDP",
                           nullptr);
    upnp.mapped = false;
}

namespace {

// Waits for the answer to the request just sent, up to the bound or until stopped (when stop is
// given); 0 or the library's error.
int natPmpAnswer(natpmp_t& natpmp, natpmpresp_t& answer, std::chrono::milliseconds wait,
                 const bool* stop, std::mutex& mutex) {
    auto end = std::chrono::steady_clock::now() + wait;
    while (std::chrono::steady_clock::now() < end) {
        if (stop) {
            std::lock_guard<std::mutex> lock(mutex);
            if (*stop)
                return NATPMP_ERR_NOGATEWAYSUPPORT;
        }
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(natpmp.s, &readable);
        // Slices of 100 ms let a stop be noticed long before the whole wait is over.
        timeval slice{0, 100 * 1000};
        select(natpmp.s + 1, &readable, nullptr, nullptr, &slice);
        // Called even when select() timed out, because it also sends the request again when a
        // retry is due.
        int result = readnatpmpresponseorretry(&natpmp, &answer);
        if (result != NATPMP_TRYAGAIN)
            return result;
    }
    return NATPMP_ERR_NOGATEWAYSUPPORT;
}

} // namespace

// A lifetime of 0 removes the mapping: no address is asked for, the public port sent is 0, and
// stop_ is not watched, as it is already set by then and would end the wait at once.
bool RouterForward::askNatPmp(uint32_t lifetime, std::string& reason) {
    natpmp_t natpmp;
    if (initnatpmp(&natpmp, 0, 0) != 0) {
        reason = "no gateway for NAT-PMP";
        return false;
    }
    natpmpresp_t answer{};
    std::string external;
    int result = 0;
    if (lifetime) {
        result = sendpublicaddressrequest(&natpmp) < 0
                     ? NATPMP_ERR_SENDERR
                     : natPmpAnswer(natpmp, answer, NAT_PMP_WAIT, &stop_, mutex_);
        char text[INET_ADDRSTRLEN] = {};
        if (result == 0 && answer.type == NATPMP_RESPTYPE_PUBLICADDRESS &&
            inet_ntop(AF_INET, &answer.pnu.publicaddress.addr, text, sizeof text))
            external = text;
    }
    if (result == 0)
        result = sendnewportmappingrequest(&natpmp, NATPMP_PROTOCOL_UDP, port_,
                                           lifetime ? port_ : 0, lifetime) < 0
                     ? NATPMP_ERR_SENDERR
                     : natPmpAnswer(natpmp, answer, lifetime ? NAT_PMP_WAIT : NAT_PMP_REMOVAL_WAIT,
                                    lifetime ? &stop_ : nullptr, mutex_);
    closenatpmp(&natpmp);
    if (result != 0 || (lifetime && answer.type != NATPMP_RESPTYPE_UDPPORTMAPPING)) {
        reason = result == NATPMP_ERR_NOGATEWAYSUPPORT || result == NATPMP_ERR_SENDERR
                     ? "no NAT-PMP router answers"
                     : "the NAT-PMP router refuses (error " + std::to_string(-result) + ")";
        return false;
    }
    // The router may grant another public port than the one asked for, so its answer is published
    // rather than port_.
    if (lifetime)
        set({ForwardState::FORWARDED, "NAT-PMP", external,
             answer.pnu.newportmapping.mappedpublicport, "", false});
    return true;
}

void RouterForward::run() {
    Upnp upnp;
    std::string upnpReason, natPmpReason;
    bool byUpnp = askUpnp(upnp, upnpReason);
    // waitFor(0) skips NAT-PMP if a stop came during the UPnP attempt.
    bool byNatPmp = !byUpnp && waitFor(0) && askNatPmp(lease_, natPmpReason);
    if (!byUpnp && !byNatPmp) {
        // Recognised by the word "refuses" in the reasons built above, so rewording those messages
        // changes this flag.
        bool refused = upnpReason.find("refuses") != std::string::npos ||
                       natPmpReason.find("refuses") != std::string::npos;
        set({ForwardState::NONE, "", "", 0, upnpReason + "; " + natPmpReason, refused});
        removeUpnp(upnp);
        return;
    }
    // A lease of 3600 is renewed every 1800 seconds. A failed renewal does not end the loop: the
    // status shows NONE until a later attempt succeeds and publishes FORWARDED again.
    while (waitFor(lease_ / 2)) {
        std::string reason;
        if (byUpnp ? askUpnp(upnp, reason) : askNatPmp(lease_, reason))
            continue;
        set({ForwardState::NONE, "", "", 0, "the lease could not be renewed: " + reason, false});
    }
    if (byUpnp)
        removeUpnp(upnp);
    else
        askNatPmp(0, natPmpReason);
}
