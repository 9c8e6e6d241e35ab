/*
 * Holds the network settings for the whole process; until setNetworkSettings() runs, readers get
 * the struct's defaults.
 */
#include "net/match/network_settings.h"

namespace {

NetworkSettings inForce;

} // namespace

void setNetworkSettings(const NetworkSettings& settings) {
    inForce = settings;
}

const NetworkSettings& networkSettings() {
    return inForce;
}
