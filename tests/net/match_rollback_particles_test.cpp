// The cosmetic particles under the rollback session's corrections: a correction saves and
// restores the match without them, holds those made before the corrected step and makes the
// others again. The same inputs played with corrections and without give the same digest at
// every step, and the same particles on screen whenever every input has arrived: as many, at
// the same places.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/game_world.h"
#include "game/match_scene.h"
#include "input/match_state.h"
#include "input/scripted_actions.h"
#include "net/match/match_rollback_game.h"
#include "net/rollback_session.h"
#include "playfield/playfield.h"
#include "playfield/smoke_puff.h"
#include "scene/camera.h"
#include "tests/support/match_stage.h"

namespace {

constexpr uint32_t STEPS = 1200;

struct Puff {
    D3DVECTOR position;
    uint32_t colour;
    float size;
};

// The particles standing after a number of steps, in the list's order, with the overlay's
// count of them.
struct Standing {
    uint32_t steps;
    std::vector<Puff> particles;
    int32_t drawnCount;
};

struct PlayedRun {
    std::vector<uint64_t> digests;  // after each step
    std::vector<Standing> standing; // whenever every input so far had arrived
    RollbackFigures figures;
};

std::vector<Puff> standingParticles() {
    std::vector<Puff> puffs;
    for (ObjectListNode* node = gameWorld.camera->playfield->particles.head; node;
         node = node->next) {
        auto* puff = static_cast<SmokePuff*>(node->object);
        puffs.push_back({puff->position, puff->colour, puff->size});
    }
    return puffs;
}

// The other player's input at a step: the script at five times its pace (a change every few
// steps, unlike the prediction), with the pause held over a stretch.
PlayerInput remoteInput(uint32_t step, uint32_t pauseFrom, uint32_t pauseTo) {
    uint8_t flags = step >= pauseFrom && step < pauseTo ? INPUT_PAUSE : 0;
    return {scriptedActions(1, step * 5), flags};
}

class MatchRollbackParticles : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        matchStage();
        MatchStage::releaseAllKeys();
        saveMatchState(start);
    }

    // Plays STEPS steps. Every `late` steps the other player's inputs up to the step about to
    // run arrive; the steps in between run on predictions (1: every input in time, none).
    PlayedRun play(uint32_t late, uint32_t pauseFrom, uint32_t pauseTo) {
        restoreMatchState(start);
        MatchRollbackGame game;
        game.setDevice(&matchStage().device);
        RollbackSession session(game, 0);
        PlayedRun run;
        uint32_t sent = 0;
        auto collect = [&] {
            for (uint32_t s = static_cast<uint32_t>(run.digests.size());
                 s < session.confirmedSteps(); ++s) {
                std::optional<uint64_t> digest = session.confirmedDigest(s);
                EXPECT_TRUE(digest) << "no digest of step " << s;
                run.digests.push_back(digest.value_or(0));
            }
        };
        auto deliver = [&](uint32_t upTo) {
            for (; sent < upTo; ++sent) {
                PlayerInput input = remoteInput(sent, pauseFrom, pauseTo);
                session.addRemoteInputs(sent, &input, 1);
            }
        };
        while (session.step() < STEPS) {
            bool arrived = session.step() % late == 0;
            if (arrived)
                deliver(session.step() + 1);
            EXPECT_TRUE(session.advance({scriptedActions(0, session.step()), 0}));
            collect();
            if (arrived)
                run.standing.push_back({session.step(), standingParticles(), puffCount});
        }
        run.figures = session.figures();
        return run;
    }

    static MatchState start;
};
MatchState MatchRollbackParticles::start;

struct Line {
    const char* name;
    uint32_t late;
    uint32_t pauseFrom, pauseTo; // the other player's pause
    // How far a particle may stand from its place in the run without corrections: a pause
    // taken for another in a corrected step ages the older particles one step more or less.
    float placeTolerance;
    size_t countTolerance;
};

class CorrectedRuns : public MatchRollbackParticles, public testing::WithParamInterface<Line> {};

TEST_P(CorrectedRuns, GiveThePlainRunsDigestsAndParticles) {
    const Line& line = GetParam();
    PlayedRun plain = play(1, line.pauseFrom, line.pauseTo);
    PlayedRun corrected = play(line.late, line.pauseFrom, line.pauseTo);
    EXPECT_EQ(plain.figures.corrections, 0u);
    EXPECT_GT(corrected.figures.corrections, 20u) << "the script made too few corrections";

    // The last few steps of the corrected run wait for their inputs.
    ASSERT_GE(corrected.digests.size(), STEPS - line.late);
    for (size_t s = 0; s < corrected.digests.size(); ++s)
        ASSERT_EQ(corrected.digests[s], plain.digests[s]) << "step " << s;

    size_t compared = 0, far = 0, countsApart = 0;
    float farthest = 0;
    for (const Standing& after : corrected.standing) {
        SCOPED_TRACE(testing::Message() << "after " << after.steps << " steps");
        const Standing& reference = plain.standing.at(after.steps - 1);
        ASSERT_EQ(reference.steps, after.steps);
        size_t a = reference.particles.size(), b = after.particles.size();
        countsApart = std::max(countsApart, std::max(a, b) - std::min(a, b));
        if (line.countTolerance == 0) {
            EXPECT_EQ(after.drawnCount, reference.drawnCount);
        }
        // The newest particles stand first in both lists.
        for (size_t i = 0; i < std::min(a, b); ++i, ++compared) {
            const Puff& p = reference.particles[i];
            const Puff& q = after.particles[i];
            float distance = std::hypot(p.position.x - q.position.x, p.position.y - q.position.y,
                                        p.position.z - q.position.z);
            farthest = std::max(farthest, distance);
            bool exact = p.colour == q.colour && p.size == q.size && distance == 0;
            if (line.placeTolerance == 0 ? !exact : distance > line.placeTolerance)
                ++far;
        }
    }
    EXPECT_GT(compared, 2000u) << "the script made too few particles";
    EXPECT_LE(countsApart, line.countTolerance);
    EXPECT_EQ(far, 0u) << "of " << compared << " particles compared; the farthest stood "
                       << farthest << " away";
}

INSTANTIATE_TEST_SUITE_P(
    Lines, CorrectedRuns,
    testing::Values(Line{"inputs_four_steps_late", 4, UINT32_MAX, UINT32_MAX, 0, 0},
                    Line{"inputs_eight_steps_late", 8, UINT32_MAX, UINT32_MAX, 0, 0},
                    Line{"a_pause_predicted_late", 8, 301, 333, 0.5f, 4}),
    [](const testing::TestParamInfo<Line>& info) { return std::string(info.param.name); });

} // namespace
