// Accepted recordings through the match: whatever recording the reader takes, its first steps
// (at most REPLAYED_STEPS, up to where a digest differs) replay from the set-up match without
// a fault, and no step runs the match further than the step bound.
#include <cstdlib>
#include <filesystem>

#include "app/app_state.h"
#include "game/match_rules.h"
#include "game/match_scene.h"
#include "input/match_state.h"
#include "input/match_step.h"
#include "input/recording.h"
#include "input/rounds.h"
#include "platform/crt_rand.h"
#include "tests/support/match_stage.h"
#include "tests/support/recording_sound.h"

namespace {

constexpr size_t REPLAYED_STEPS = 300;

// The set-up match every input replays from.
const MatchState& setUp() {
    static MatchState state;
    static bool saved = false;
    if (!saved) {
        saved = true;
        // The stage sets up in a folder of its own; libFuzzer's paths are the caller's.
        std::filesystem::path caller = std::filesystem::current_path();
        matchStage();
        std::filesystem::current_path(caller);
        fillWithRecordingSounds(gameWorld);
        noteMatchStart();
        saveMatchState(state);
    }
    return state;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Recording recording;
    if (parseRecording(data, size, recording).error != RecordingError::None)
        return 0;
    restoreMatchState(setUp());
    MatchStage::releaseAllKeys();
    crt::srand(recording.seed);
    size_t digest = 0;
    for (size_t step = 0; step < recording.steps.size() && step < REPLAYED_STEPS; ++step) {
        float before = matchTime;
        advanceMatch(&matchStage().device, recording.steps[step]);
        if ((matchTime - before) * 1000 > MAX_STEP_MILLISECONDS + 1 ||
            StepTime * 1000 > MAX_STEP_MILLISECONDS + 1)
            std::abort();
        // The replay stops where the match parts from the recording.
        if (digest < recording.digests.size() && recording.digests[digest].steps == step + 1) {
            const RecordedDigest& recorded = recording.digests[digest++];
            uint64_t own =
                recorded.withoutParticles ? matchStateDigestWithoutParticles() : matchStateDigest();
            if (own != recorded.digest)
                break;
        }
    }
    return 0;
}
