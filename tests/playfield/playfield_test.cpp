/*
 * Checks the order in which a playfield updates, draws and deletes its objects. Probes write their
 * calls to a shared log, so an expected order is a plain list of strings, and a recording device
 * keeps the graphics calls in the same way. An update goes through the solids and then the
 * projectiles, unlinking what carries FLAG_REMOVE, and drawing ends with the particles. An owning
 * list deletes what it unlinks, so probes on the stack go in only after disownSolids.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "playfield/playfield.h"
#include "playfield/smoke_puff.h"
#include "tests/support/recording_device.h"

namespace {

using Log = std::vector<std::string>;

// Logs its updates, renders and deletion; may finish during its own update.
struct Probe : SceneObject {
    // FLAG_UPDATED gets a probe updated and FLAG_DRAWN gets it rendered; the default asks for
    // both.
    Probe(Log& log, std::string name, uint32_t startFlags = FLAG_DRAWN | FLAG_UPDATED)
        : log(log), name(std::move(name)) {
        flags = startFlags;
    }
    ~Probe() override { log.push_back("delete " + name); }
    void update(float time) override {
        log.push_back("update " + name);
        EXPECT_EQ(time, 2.5f);
        if (finishOnUpdate)
            flags = FLAG_REMOVE;
    }
    void render(IDirect3DDevice7* device) override {
        log.push_back("render " + name);
        // Leaves one device call per render, so a test can tell what comes after the objects: four
        // rendered probes fill calls 0 to 3.
        device->SetTransform(D3DTRANSFORMSTATE_WORLD, &world);
    }

    Log& log;
    std::string name;
    bool finishOnUpdate = false;
};

struct LoggedPuff : SmokePuff {
    LoggedPuff(Log& log) : log(log) {}
    ~LoggedPuff() override { log.push_back("delete puff"); }
    Log& log;
};

// log is declared before playfield and so destroyed after it, because probes left in an owning
// list write to it while the playfield is being destroyed.
class PlayfieldTest : public testing::Test {
  protected:
    void SetUp() override { playfield.disownSolids(); }

    Log log;
    Playfield playfield;
    RecordingDevice device;
};

TEST_F(PlayfieldTest, PassesVisitSolidsNewestFirstThenProjectiles) {
    Probe first(log, "first"), second(log, "second"), third(log, "third");
    // add puts each new entry at the head, which is why the third is visited first.
    for (Probe* p : {&first, &second, &third})
        playfield.solids.add(p, 1);
    playfield.projectiles.add(new Probe(log, "shell"), 1);

    playfield.update(2.5f);
    playfield.draw(&device);
    EXPECT_EQ(log, Log({"update third", "update second", "update first", "update shell",
                        "render third", "render second", "render first", "render shell"}));
    // The view is read for the particles once every object has been drawn.
    std::vector<std::string> calls = device.names();
    ASSERT_GE(calls.size(), 5u);
    EXPECT_EQ(calls[4], "GetTransform");
    EXPECT_EQ(device.calls[4].state, D3DTRANSFORMSTATE_VIEW);
}

TEST_F(PlayfieldTest, FlagsChooseWhatIsUpdatedDrawnAndUnlinked) {
    Probe drawnOnly(log, "ground", FLAG_DRAWN);
    Probe updatedOnly(log, "mover", FLAG_UPDATED);
    Probe finished(log, "finished", FLAG_REMOVE);
    for (Probe* p : {&drawnOnly, &updatedOnly, &finished})
        playfield.solids.add(p, 1);

    playfield.update(2.5f);
    playfield.draw(&device);
    // The finished object is unlinked without an update; the non-owning list deletes nothing.
    EXPECT_EQ(log, Log({"update mover", "render ground"}));
    // The finished probe was added last and stood at the head, so unlinking it has to move the
    // head on to the mover.
    EXPECT_EQ(playfield.solids.head->object, &updatedOnly);
    EXPECT_EQ(playfield.solids.head->next->object, &drawnOnly);
    EXPECT_EQ(playfield.solids.head->next->next, nullptr);
}

// Deleting an entry in mid-pass must not lose the rest of the list: the older probe comes after
// the deleted one and is still updated.
TEST_F(PlayfieldTest, ShellThatFinishesIsDeletedInTheSamePass) {
    auto* older = new Probe(log, "older", FLAG_UPDATED);
    auto* finishing = new Probe(log, "finishing", FLAG_UPDATED);
    auto* newer = new Probe(log, "newer", FLAG_UPDATED);
    finishing->finishOnUpdate = true;
    for (Probe* p : {older, finishing, newer})
        playfield.projectiles.add(p, 1);

    playfield.update(2.5f);
    EXPECT_EQ(log, Log({"update newer", "update finishing", "delete finishing", "update older"}));
    ASSERT_NE(playfield.projectiles.head, nullptr);
    EXPECT_EQ(playfield.projectiles.head->object, newer);
    EXPECT_EQ(playfield.projectiles.head->next->object, older);

    log.clear();
    // The probes were made with FLAG_UPDATED alone, and draw would pass them over.
    newer->flags = FLAG_DRAWN;
    older->flags = FLAG_DRAWN;
    playfield.draw(&device);
    EXPECT_EQ(log, Log({"render newer", "render older"}));
}

TEST_F(PlayfieldTest, EmptyPlayfieldStillReadsTheViewAndDrawsTheParticles) {
    playfield.draw(&device);
    ASSERT_EQ(device.count("GetTransform"), 1u);
    EXPECT_EQ(device.calls.front().name, "GetTransform");
    EXPECT_EQ(device.calls.front().state, D3DTRANSFORMSTATE_VIEW);
    // The particle draw sets the world transform to the identity.
    auto worlds = device.callsNamed("SetTransform");
    ASSERT_FALSE(worlds.empty());
    EXPECT_EQ(worlds.back()->state, D3DTRANSFORMSTATE_WORLD);
    for (float element : {worlds.back()->matrix._11, worlds.back()->matrix._22,
                          worlds.back()->matrix._33, worlds.back()->matrix._44})
        EXPECT_EQ(element, 1);
}

TEST(PlayfieldLifetime, ListsGoInTheOrderSolidsProjectilesParticles) {
    Log log;
    {
        Playfield playfield; // its solids still own their objects here
        // The objects go in in the reverse of the expected order, so the order of deletion cannot
        // come from the order of adding.
        playfield.particles.add(new LoggedPuff(log), 2);
        playfield.projectiles.add(new Probe(log, "shell"), 1);
        playfield.solids.add(new Probe(log, "solid"), 1);
    }
    EXPECT_EQ(log, Log({"delete solid", "delete shell", "delete puff"}));
}

TEST(PlayfieldLifetime, DisownedSolidsOutliveThePlayfield) {
    Log log;
    Probe tank(log, "tank");
    {
        Playfield playfield;
        playfield.disownSolids();
        playfield.solids.add(&tank, 1);
    }
    // The tank is destroyed only at the end of the test, after this check, so its own deletion is
    // not yet in the log.
    EXPECT_TRUE(log.empty());
}

} // namespace
