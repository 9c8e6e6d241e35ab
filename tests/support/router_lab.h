// Three network namespaces of the test's own, joined by virtual cables: "home" with the host,
// "router" doing NAT for the home side with nftables and running miniupnpd towards it, and
// "internet" with the joiner. Nothing is routed out of them. Removed with the object.
#pragma once

#include <string>

namespace router_lab {

constexpr const char* HOME_ADDRESS = "10.201.1.2";
// The router's outer address, as the joiner sees it (miniupnpd refuses to forward from an
// address of a private or documentation range).
constexpr const char* ROUTER_OUTSIDE = "192.0.3.1";
constexpr const char* INTERNET_ADDRESS = "192.0.3.2";

enum class Side { HOME, ROUTER, INTERNET };

class RouterLab {
  public:
    RouterLab();
    ~RouterLab();
    RouterLab(const RouterLab&) = delete;
    RouterLab& operator=(const RouterLab&) = delete;

    // False, with the reason, when the namespaces could not be made (no root, no netns).
    bool made() const { return problem_.empty(); }
    const std::string& problem() const { return problem_; }

    // With upnp false it answers NAT-PMP only.
    bool startMiniupnpd(bool upnp = true);
    void stopMiniupnpd();
    // The router's NAT rules as nft lists them.
    std::string natRules() const;
    // A shell command's output, run inside one side.
    std::string run(Side side, const std::string& command) const;
    std::string name(Side side) const;

  private:
    std::string tag_;
    std::string folder_;
    std::string problem_;
    bool upnpd_ = false;
};

// While it lives, processes that this thread starts are in the side's namespace.
class Inside {
  public:
    Inside(const RouterLab& lab, Side side);
    ~Inside();
    Inside(const Inside&) = delete;
    Inside& operator=(const Inside&) = delete;
    bool entered() const { return entered_; }

  private:
    int own_ = -1;
    bool entered_ = false;
};

} // namespace router_lab
