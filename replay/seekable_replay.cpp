/*
 * Plays a recording forwards and jumps within it, keeping played in line with the live match
 * state. open scans the match first, which fills the keyframes and marks and sets last, the limit
 * for advance and seek; it has to run before either. Each step goes through playStep and then
 * checkDigest, which pulls last back when the state no longer matches the recording.
 */
#include "replay/seekable_replay.h"

#include <algorithm>

#include "game/game_world.h"
#include "game/match_scene.h"
#include "input/match_state.h"
#include "input/match_step.h"
#include "input/recorded_match.h"
#include "input/rounds.h"
#include "platform/crt_rand.h"
#include "playfield/gauge.h"
#include "tank/tank.h"

namespace {

bool silence(int) {
    return false;
}

// Holds every sound back for as long as it lives.
class Silenced {
  public:
    // The gate is kept even when nothing is silenced, so the destructor can put it back in either
    // case.
    explicit Silenced(bool silent = true) : kept(soundGate) {
        if (silent)
            soundGate = silence;
    }
    ~Silenced() { soundGate = kept; }
    Silenced(const Silenced&) = delete;
    Silenced& operator=(const Silenced&) = delete;

  private:
    bool (*kept)(int);
};

// What the marks are told from: each tank's health and wreck, the round.
struct MatchView {
    float health[PLAYER_COUNT];
    bool wrecked[PLAYER_COUNT];
    int32_t round;

    static MatchView now() {
        MatchView view;
        const Tank* tanks[PLAYER_COUNT] = {&tank1, &tank2};
        for (int i = 0; i < PLAYER_COUNT; ++i) {
            view.health[i] = tanks[i]->healthBar ? tanks[i]->healthBar->value : 0;
            view.wrecked[i] = tanks[i]->tankState == TANK_WRECKED;
        }
        view.round = roundScore.round;
        return view;
    }
};

void noteMarks(const MatchView& before, const MatchView& after, uint32_t position,
               std::vector<ReplayMark>& marks) {
    // A step gets one mark at most. A new round hides the health changes of the same step, and a
    // wreck outranks the hit that came with it.
    if (after.round != before.round) {
        marks.push_back({position, MarkKind::RoundStart});
        return;
    }
    bool hit = false, wreck = false;
    for (int i = 0; i < PLAYER_COUNT; ++i) {
        hit = hit || after.health[i] < before.health[i];
        wreck = wreck || (after.wrecked[i] && !before.wrecked[i]);
    }
    if (wreck)
        marks.push_back({position, MarkKind::Wreck});
    else if (hit)
        marks.push_back({position, MarkKind::Hit});
}

} // namespace

SeekableReplay::SeekableReplay(const Recording& recording, uint32_t keyframeEvery,
                               size_t keyframeCap)
    : recording(recording), store(keyframeEvery, keyframeCap) {}

bool SeekableReplay::open(IDirect3DDevice7* device) {
    crt::srand(recording.seed);
    if (setUpDigest() != recording.startDigest) {
        startParted = true;
        return false;
    }
    scan(device);
    restoreMatchState(store.before(0)->state.data(), store.before(0)->state.size());
    played = 0;
    return true;
}

void SeekableReplay::scan(IDirect3DDevice7* device) {
    Silenced quiet;
    store.offer(0);
    uint32_t steps = length();
    while (played < steps) {
        MatchView before = MatchView::now();
        playStep(device);
        noteMarks(before, MatchView::now(), played, found);
        // Checked before the offer, so a state that parted does not become a keyframe.
        if (!checkDigest())
            break;
        store.offer(played);
    }
    // While scanning, last is still 0 and checkDigest cannot raise it; here it becomes the full
    // length or the step that parted.
    last = played;
}

HRESULT SeekableReplay::playStep(IDirect3DDevice7* device) {
    HRESULT result = advanceMatch(device, recording.steps[played]);
    ++played;
    return result;
}

// False when the recording has a digest for the position and the state's differs; the
// replay then ends there.
bool SeekableReplay::checkDigest() {
    auto digest =
        std::lower_bound(recording.digests.begin(), recording.digests.end(), played,
                         [](const RecordedDigest& d, uint32_t steps) { return d.steps < steps; });
    if (digest == recording.digests.end() || digest->steps != played)
        return true;
    uint64_t own =
        digest->withoutParticles ? matchStateDigestWithoutParticles() : matchStateDigest();
    if (digest->digest == own)
        return true;
    // The first parting found is kept, though a later check may still lower last.
    if (!parted)
        parted = played;
    last = std::min(last, played);
    return false;
}

bool SeekableReplay::advance(IDirect3DDevice7* device, bool sounding) {
    if (played >= last)
        return false;
    Silenced quiet(!sounding);
    playStep(device);
    // After a mismatch last equals played, so the next call returns false.
    checkDigest();
    return true;
}

void SeekableReplay::seek(IDirect3DDevice7* device, uint32_t step, bool reload) {
    step = std::min(step, last);
    // From 100 to 130 with a keyframe at 80, 30 steps beat 50 and the match plays on; from 100 to
    // 170 with one at 160, 10 beat 70 and the keyframe is loaded.
    const Keyframe* key = store.before(step);
    if (!key)
        return;
    // Played on from here when that is no longer than from the keyframe.
    if (reload || step < played || step - played > step - key->step) {
        restoreMatchState(key->state.data(), key->state.size());
        played = key->step;
    }
    Silenced quiet;
    while (played < step) {
        playStep(device);
        if (!checkDigest())
            return;
    }
}

double SeekableReplay::millisecondsAt(uint32_t step) const {
    if (step == 0 || recording.steps.empty())
        return 0;
    step = std::min<uint32_t>(step, length());
    const float first = recording.steps.front().clock;
    // The last step's own 25 ms is added, so position 1 is at 25 and not 0.
    return double(recording.steps[step - 1].clock) - first + 25.0;
}
