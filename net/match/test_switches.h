// Switches that the tests of the network match set through the environment. Unset, as in
// play, they change nothing.
#pragma once

#include <cstdint>
#include <string>

#include "input/scripted_actions.h"

struct NetworkTestSwitches {
    // DUEL_TEST_DIVERGE_STEP: from this step on this side's state goes its own way.
    uint32_t divergeFromStep = UINT32_MAX;
    // DUEL_TEST_END_AFTER_STEPS: the program quits once this many steps are simulated (those
    // of the local match after the other side left first counted on).
    uint32_t endAfterSteps = 0;
    // DUEL_TEST_SCRIPTED_INPUT=1: the local player's input follows a fixed script of the step
    // number instead of the devices.
    bool scriptedInput = false;
    // DUEL_TEST_PROTOCOL_VERSION: the protocol version this side announces.
    int32_t protocolVersion = -1;
    // DUEL_TEST_ROUTER_FORWARDING=0: a host asks no router to forward its port, whatever the
    // settings say (the tests' programs talk to this machine and their own namespaces only).
    bool routerForwarding = true;
    // DUEL_TEST_ROUTER_LEASE: the forward's lease in seconds.
    uint32_t routerLeaseSeconds = 0;
    // DUEL_TEST_PASS_PHRASE: the host's match secret is this pass phrase's instead of a new
    // random one, so that a test can give it to its joiner.
    std::string passPhrase;
    // DUEL_TEST_BEHAVIOUR_DRIFT: the start-up's scripted match goes its own way after this
    // step, as in a build that rounds differently.
    uint32_t behaviourDriftStep = 0;
    // DUEL_TEST_DIGEST_LOG: a file of "step digest milliseconds" lines, one per confirmed step
    // this side played (a player's confirmed steps, a watcher's steps), at the wall clock's
    // time it knew the digest.
    std::string digestLog;
    // DUEL_TEST_SEED: the host's first match has this seed instead of one from the clock, so
    // that a test can play the same match twice.
    uint32_t seed = 0;
};

const NetworkTestSwitches& networkTestSwitches();
