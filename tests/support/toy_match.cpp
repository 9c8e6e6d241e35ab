/*
 * Plays one step of a small game per advanceStep call, logging the call first, and hashes the
 * whole state on request. saveState and loadState copy that state byte for byte, so a restored
 * match continues exactly as the saved one did. straightDigests drives a fresh match with
 * scriptedInput and gives the digest sequence to compare other runs with.
 */
#include "tests/support/toy_match.h"

#include <cstring>

namespace toy {

void ToyMatch::saveState(std::vector<unsigned char>& bytes) {
    bytes.resize(sizeof state);
    std::memcpy(bytes.data(), &state, sizeof state);
}

void ToyMatch::loadState(const std::vector<unsigned char>& bytes) {
    if (bytes.size() == sizeof state)
        std::memcpy(&state, bytes.data(), sizeof state);
}

void ToyMatch::advanceStep(uint32_t step, const PlayerInput (&inputs)[SESSION_PLAYERS],
                           bool again) {
    advances.push_back({step, {inputs[0], inputs[1]}, again});
    // A pause from either player freezes the state, step count and generator included, though the
    // call is already logged.
    if (inputs[0].flags & INPUT_PAUSE || inputs[1].flags & INPUT_PAUSE)
        return;
    for (int player = 0; player < SESSION_PLAYERS; ++player) {
        uint8_t actions = inputs[player].actions;
        // Bit 0 walks +1 and bit 1 walks -1; with both set, 1 - 1 leaves the walker in place.
        state.position[player] += (actions & 1) - ((actions >> 1) & 1);
        state.random = state.random * 1103515245u + 12345u + actions;
    }
    if (state.position[0] == state.position[1])
        state.hits += 1;
    state.steps += 1;
    if (step >= driftFrom)
        state.hits += 1000;
}

uint64_t ToyMatch::stateDigest() {
    digestsTaken += 1;
    uint64_t digest = 1469598103934665603ull;
    const auto* bytes = reinterpret_cast<const unsigned char*>(&state);
    // The state has only four-byte fields, so no padding bytes reach the hash.
    for (size_t i = 0; i < sizeof state; ++i)
        digest = (digest ^ bytes[i]) * 1099511628211ull;
    return digest;
}

PlayerInput scriptedInput(int player, uint32_t step) {
    // Player 0 changes input every 5 steps, first at step 5; player 1 every 8, first at step 1.
    uint32_t phase = (step + 7 * player) / (5 + 3 * player);
    uint32_t mixed = phase * 2654435761u + player * 40503u;
    return {static_cast<uint8_t>(mixed >> 24), static_cast<uint8_t>((mixed >> 13) % 16 == 0)};
}

std::vector<uint64_t> straightDigests(uint32_t steps) {
    ToyMatch match;
    std::vector<uint64_t> digests;
    for (uint32_t step = 0; step < steps; ++step) {
        PlayerInput inputs[SESSION_PLAYERS] = {scriptedInput(0, step), scriptedInput(1, step)};
        match.advanceStep(step, inputs, false);
        digests.push_back(match.stateDigest());
    }
    return digests;
}

} // namespace toy
