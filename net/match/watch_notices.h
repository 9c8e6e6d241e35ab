// A watcher's lines: for the player on the screen (Czech, code page 1250) and for the terminal
// (English).
#pragma once

#include <cstdint>
#include <string>

#include "net/match/network_notices.h"

NetworkNotice watchConnectingNotice(const std::string& address, uint16_t port,
                                    uint32_t secondsLeft);
NetworkNotice watchWaitingNotice();
NetworkNotice watchBeginsNotice();
NetworkNotice watchCatchingUpNotice();
NetworkNotice watchEndedNotice();
NetworkNotice watchedHostGoneNotice();
// ownBuild/ownVersion: this side's; the refusal carries the host's.
NetworkNotice watchRefusedNotice(const RefuseMessage& refusal, uint16_t ownVersion,
                                 const std::string& ownBuild);
