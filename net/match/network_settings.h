// The player's settings for network play, put in force from the settings file at the start.
#pragma once

constexpr int INPUT_DELAY_AUTO = -1;
constexpr int MAX_INPUT_DELAY = 6;

struct NetworkSettings {
    // While hosting, ask the router to forward the port (UPnP-IGD, NAT-PMP).
    bool routerForwarding = true;
    // Steps this side's inputs apply later; INPUT_DELAY_AUTO chooses from the round trip.
    int inputDelay = INPUT_DELAY_AUTO;
};

void setNetworkSettings(const NetworkSettings& settings);
const NetworkSettings& networkSettings();
