/*
 * Reads the test variables from the environment once, at the first call of networkTestSwitches();
 * changes to the environment after that have no effect.
 */
#include "net/match/test_switches.h"

#include <cstdlib>

namespace {

// An empty value counts as unset, but text that does not start with a number gives 0, as strtoul
// does, and not the fallback.
uint32_t number(const char* name, uint32_t otherwise) {
    const char* text = std::getenv(name);
    return text && *text ? static_cast<uint32_t>(std::strtoul(text, nullptr, 10)) : otherwise;
}

NetworkTestSwitches readSwitches() {
    NetworkTestSwitches switches;
    switches.divergeFromStep = number("DUEL_TEST_DIVERGE_STEP", UINT32_MAX);
    switches.endAfterSteps = number("DUEL_TEST_END_AFTER_STEPS", 0);
    switches.scriptedInput = number("DUEL_TEST_SCRIPTED_INPUT", 0) != 0;
    // Looks for the variable itself first, because 0 can be asked for as a version and -1 has to
    // go on meaning unset.
    switches.protocolVersion = std::getenv("DUEL_TEST_PROTOCOL_VERSION")
                                   ? static_cast<int32_t>(number("DUEL_TEST_PROTOCOL_VERSION", 0))
                                   : -1;
    switches.routerForwarding = number("DUEL_TEST_ROUTER_FORWARDING", 1) != 0;
    switches.routerLeaseSeconds = number("DUEL_TEST_ROUTER_LEASE", 0);
    switches.behaviourDriftStep = number("DUEL_TEST_BEHAVIOUR_DRIFT", 0);
    if (const char* phrase = std::getenv("DUEL_TEST_PASS_PHRASE"))
        switches.passPhrase = phrase;
    switches.seed = number("DUEL_TEST_SEED", 0);
    if (const char* path = std::getenv("DUEL_TEST_DIGEST_LOG"))
        switches.digestLog = path;
    return switches;
}

} // namespace

const NetworkTestSwitches& networkTestSwitches() {
    static const NetworkTestSwitches switches = readSwitches();
    return switches;
}
