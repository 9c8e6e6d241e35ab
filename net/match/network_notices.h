// The network match's lines: for the player on the screen (Czech, code page 1250) and for the
// terminal (English).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "net/messages.h"
#include "net/router_forward.h"

struct NetworkNotice {
    std::string screen;
    std::string terminal;
};

// The pass phrase is shown on the screen only; empty for a match without a secret.
NetworkNotice waitingNotice(uint16_t port, const std::vector<std::string>& addresses,
                            const std::string& passPhrase = "");
NetworkNotice connectingNotice(const std::string& address, uint16_t port, uint32_t secondsLeft = 0,
                               bool protectedMatch = true);
NetworkNotice unreachableNotice(const std::string& address, uint16_t port,
                                bool protectedMatch = true);
// Under the match's other lines when it has no secret.
NetworkNotice unprotectedNotice();
// The round trip is beyond what the rollback window covers: the match runs slower.
NetworkNotice tooSlowNotice(uint32_t roundTripMs);
NetworkNotice newMatchNotice();
// The network cannot be had at start: the link's reason, in Czech for the screen.
NetworkNotice startProblemNotice(const std::string& reason);
// ownBuild/ownVersion: this side's; the refusal carries the other side's.
NetworkNotice refusedNotice(const RefuseMessage& refusal, uint16_t ownVersion,
                            const std::string& ownBuild);
// The host's line after it refused a joiner whose values the refusal carries.
NetworkNotice refusedJoinerNotice(const RefuseMessage& refusal, uint16_t ownVersion,
                                  const std::string& ownBuild);
NetworkNotice leftNotice();
// The host, its joiner gone: the match stands and waits for it, seconds left.
NetworkNotice rejoinWaitNotice(uint32_t secondsLeft);
NetworkNotice rejoinedNotice(uint32_t step);
// The joiner, its host gone silent: it knocks again, seconds left.
NetworkNotice hostLostNotice(uint32_t secondsLeft);
NetworkNotice hostGoneNotice();
NetworkNotice receivingNotice(size_t heldBytes, size_t totalBytes, uint32_t step);
NetworkNotice resumedNotice(uint32_t step, int tank);
NetworkNotice transferFailedNotice(const std::string& why);
NetworkNotice divergedNotice(uint32_t step, const std::string& reportPath);
// What the router made of the request to forward the host's port: the external address it
// reports, or the sentence that names the port to forward by hand.
NetworkNotice forwardNotice(const ForwardStatus& status, uint16_t port);
