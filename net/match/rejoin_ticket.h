// The match this program last joined at a host, kept in a small file so that the same
// command started again (after a kill, a crash or a mistaken Escape) asks to come back into
// that match rather than to begin a new one, and a host whose wait for it is over can say
// so. It names the host's address and port and the match's seed; it holds no secret (the
// match secret stays in memory only). A ticket older than TICKET_MS is not taken.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

// $XDG_STATE_HOME/duel, else ~/.local/state/duel; empty when neither is known.
std::string ticketFolder();

class RejoinTicket {
  public:
    // The ticket of this host address and port, in this folder; an address with other
    // characters than letters, digits, '.' and '-' has none.
    RejoinTicket(const std::string& folder, const std::string& address, uint16_t port);

    // The match's seed, when a ticket younger than TICKET_MS is there.
    std::optional<uint32_t> read() const;
    // Writes (or renews) the ticket of this match.
    void write(uint32_t seed) const;
    void remove() const;

    static constexpr uint32_t TICKET_MS = 60000;
    // How often a playing joiner renews its ticket.
    static constexpr uint32_t RENEW_MS = 5000;

  private:
    std::string path_; // empty: no ticket
};
