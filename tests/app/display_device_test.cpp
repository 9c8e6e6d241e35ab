// The display device's life cycle and the statistics overlay's presenting, over a rendering
// context of test doubles. The display device is process-wide and a failed creation ends it
// for good, so the tests run in file order and the failing creation comes last.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/display_device.h"
#include "app/statistics.h"
#include "platform/testing_sound.h"
#include "platform/testing_win32.h"
#include "tests/support/fake_display_context.h"

namespace {

// Drives the display device through its start, restart, presenting, fallback and final failure,
// and reads the results from fake contexts. Requests collect in contextRequests and created
// contexts in fakeContexts, and both lists keep growing across the tests. A test therefore works
// on the context that an earlier one left behind, and counts new entries as a difference from the
// size it noted first. The window is a made-up handle value with no real window behind it.
HWND gameWindow() {
    return reinterpret_cast<HWND>(uintptr_t{0x2000});
}

class DisplayDevice : public testing::Test {
  protected:
    // Done once for the suite and not per test, because the display and its window carry over from
    // one test to the next.
    static void SetUpTestSuite() {
        testing_win32::recordMessageBoxes(true);
        testing_sound::makeDeviceOpenFail(true);
        mainWindow = gameWindow();
    }
    void TearDown() override {
        // The hooks are global, so one left set would also act on the contexts that the next test
        // creates.
        contextFails = nullptr;
        prepareContext = nullptr;
    }
    // The newest context, which is the one in use after a successful start. At least one must
    // exist, so the test that runs before the first start does not call it.
    static FakeContext& current() { return *fakeContexts.back(); }
};

TEST_F(DisplayDevice, BeforeTheFirstStartTheStatisticsDrawAndPresentNothing) {
    EXPECT_EQ(drawStatistics(), E_FAIL);
    EXPECT_TRUE(fakeContexts.empty());
}

TEST_F(DisplayDevice, StartsFullScreenAt800By600In32BitColour) {
    ASSERT_EQ(deviceStart(gameWindow()), S_OK);
    ASSERT_EQ(contextRequests.size(), 1u);
    const ContextRequest& r = contextRequests[0];
    // D3DX_DEFAULT leaves a choice to D3DX: here the device, the depth buffer's bits and the
    // refresh rate. The colour depth and the size are asked for explicitly.
    EXPECT_EQ(r.deviceIndex, D3DX_DEFAULT);
    EXPECT_EQ(r.flags, D3DX_CONTEXT_FULLSCREEN);
    EXPECT_EQ(r.deviceWindow, gameWindow());
    EXPECT_EQ(r.focusWindow, nullptr);
    EXPECT_EQ(r.colorBits, 32u);
    EXPECT_EQ(r.alphaBits, 0u);
    EXPECT_EQ(r.depthBits, D3DX_DEFAULT);
    EXPECT_EQ(r.stencilBits, 0u);
    EXPECT_EQ(r.backBuffers, 1u);
    EXPECT_EQ(r.width, 800u);
    EXPECT_EQ(r.height, 600u);
    EXPECT_EQ(r.refreshRate, D3DX_DEFAULT);

    EXPECT_EQ(displayReleased(), 0);
    // Compares addresses: the accessors must hand out the objects of this very context.
    EXPECT_EQ(displayContext(), &current());
    EXPECT_EQ(displayDirectDraw(), &current().directDraw);
    EXPECT_EQ(displayDirect3D(), &current().direct3D);
    EXPECT_EQ(displayDevice(), &current().device);
    EXPECT_EQ(displayRenderTarget(), &current().directDraw.renderTarget);
    EXPECT_EQ(displayBackBuffer(), &current().backBuffer);
    EXPECT_EQ(current().device.count("SetMaterial"), 1u) << "the scene is set up on it";
}

TEST_F(DisplayDevice, ASecondStartGivesBackEverythingAndCreatesItAnew) {
    // Bound before the restart, because current() refers to the new context afterwards. The list
    // keeps the old fake, so its counts can still be read once it has been given back.
    FakeContext& first = current();
    ASSERT_EQ(deviceStart(gameWindow()), S_OK);
    ASSERT_EQ(fakeContexts.size(), 2u);
    EXPECT_NE(&current(), &first);

    // The display's own reference is the difference between the two groups of counts. A part
    // stands at 2 while the display holds it and at 1 once given back; the context itself goes
    // from 1 to 0.
    EXPECT_EQ(first.refCount(), 0u);
    EXPECT_EQ(first.directDraw.refCount(), 1u);
    EXPECT_EQ(first.direct3D.refCount(), 1u);
    EXPECT_EQ(first.device.refCount(), 1u);
    EXPECT_EQ(first.directDraw.renderTarget.refCount(), 1u);
    EXPECT_EQ(first.backBuffer.refCount(), 1u);

    EXPECT_EQ(current().refCount(), 1u);
    EXPECT_EQ(current().directDraw.refCount(), 2u);
    EXPECT_EQ(current().device.refCount(), 2u);
    EXPECT_EQ(current().backBuffer.refCount(), 2u);
    EXPECT_EQ(current().device.count("SetMaterial"), 1u);
    EXPECT_EQ(displayDevice(), &current().device);
}

TEST_F(DisplayDevice, RestoringSurfacesAsksTheContext) {
    // An unusual result shows that the context's answer is passed through unchanged. It is set
    // back below because later tests go on with this same context.
    current().restoreResult = DDERR_SURFACELOST;
    EXPECT_EQ(restoreSurfaces(), DDERR_SURFACELOST);
    EXPECT_EQ(current().restores, 1);
    current().restoreResult = DD_OK;
}

// What the statistics overlay does with the back buffer's DC, the memory query and the
// presenting results, and what it returns.
struct PresentCase {
    const char* name;
    bool dcAvailable;
    HRESULT memoryResult;
    // What the fake answers when asked to present; empty in the rows where presenting succeeds or
    // is not reached.
    std::vector<HRESULT> presentResults;
    HRESULT cooperativeLevel;
    HRESULT restoreResult;
    HRESULT expected;
    int presents;
    int memoryQueries;
    int restores;
    // Whether a new context is expected to replace the current one.
    bool recreated;
};

// A failed memory query returns its error before anything is presented. After a lost or busy
// surface the cooperative level decides: with DD_OK the surfaces are restored and the restore's
// result is returned, with DDERR_NOEXCLUSIVEMODE that code comes back and nothing is restored, and
// with DDERR_WRONGMODE the display is created anew. Other presenting errors, such as E_FAIL, are
// returned as they are.
const PresentCase PRESENT_CASES[] = {
    {"Presented", true, DD_OK, {}, DD_OK, DD_OK, S_OK, 1, 1, 0, false},
    {"NoDcStillPresents", false, DD_OK, {}, DD_OK, DD_OK, S_OK, 1, 0, 0, false},
    {"FailedMemoryQuery", true, DDERR_GENERIC, {}, DD_OK, DD_OK, DDERR_GENERIC, 0, 1, 0, false},
    {"OtherPresentError", true, DD_OK, {E_FAIL}, DD_OK, DD_OK, E_FAIL, 1, 1, 0, false},
    {"LostAndRestored",
     true,
     DD_OK,
     {DDERR_SURFACELOST},
     DD_OK,
     DDERR_GENERIC,
     DDERR_GENERIC,
     1,
     1,
     1,
     false},
    {"BusyAndRestored", true, DD_OK, {DDERR_SURFACEBUSY}, DD_OK, DD_OK, DD_OK, 1, 1, 1, false},
    {"LostWhileAway",
     true,
     DD_OK,
     {DDERR_SURFACELOST},
     DDERR_NOEXCLUSIVEMODE,
     DD_OK,
     DDERR_NOEXCLUSIVEMODE,
     1,
     1,
     0,
     false},
    {"WrongModeRecreates",
     true,
     DD_OK,
     {DDERR_SURFACELOST},
     DDERR_WRONGMODE,
     DD_OK,
     S_OK,
     1,
     1,
     0,
     true},
};

TEST_F(DisplayDevice, TheStatisticsPresentAndRecoverAsThePresentingResultAsks) {
    for (const PresentCase& c : PRESENT_CASES) {
        SCOPED_TRACE(c.name);
        // Kept for the whole row: when the display is created anew, current() moves on, but the
        // counters to check are those of the old context.
        FakeContext& context = current();
        context.backBuffer.dcAvailable = c.dcAvailable;
        context.directDraw.memoryResult = c.memoryResult;
        context.directDraw.memoryQueries = 0;
        context.directDraw.cooperativeLevel = c.cooperativeLevel;
        context.presentResults = c.presentResults;
        context.presents = 0;
        context.restores = 0;
        context.restoreResult = c.restoreResult;
        // The DC counters are not reset between rows, so their values before the call are noted
        // and only the difference is checked.
        int handedOut = context.backBuffer.dcsHandedOut;
        int released = context.backBuffer.dcsReleased;
        size_t contexts = fakeContexts.size();

        EXPECT_EQ(drawStatistics(), c.expected);

        EXPECT_EQ(context.presents, c.presents);
        EXPECT_EQ(context.directDraw.memoryQueries, c.memoryQueries);
        EXPECT_EQ(context.restores, c.restores);
        EXPECT_EQ(context.backBuffer.dcsHandedOut - handedOut, c.dcAvailable ? 1 : 0);
        EXPECT_EQ(context.backBuffer.dcsReleased - released, c.dcAvailable ? 1 : 0)
            << "the DC goes back whatever happens";
        EXPECT_EQ(fakeContexts.size() - contexts, c.recreated ? 1u : 0u);
        if (c.recreated) {
            // The replaced context must have lost its last reference, and the new one must be for
            // the same window.
            EXPECT_EQ(context.refCount(), 0u);
            EXPECT_EQ(displayContext(), &current());
            EXPECT_EQ(current().request.deviceWindow, gameWindow());
        }
        context.backBuffer.dcAvailable = true;
        context.directDraw.memoryResult = DD_OK;
        context.directDraw.cooperativeLevel = DD_OK;
    }
}

TEST_F(DisplayDevice, FallsBackTo640By480InTheDefaultColourDepth) {
    // Refuses only the 800 wide request, so the second attempt succeeds and its settings can be
    // read from the end of the list.
    contextFails = [](const ContextRequest& r) { return r.width == 800; };
    size_t before = contextRequests.size();
    ASSERT_EQ(deviceStart(gameWindow()), S_OK);
    ASSERT_EQ(contextRequests.size() - before, 2u);
    const ContextRequest& r = contextRequests.back();
    EXPECT_EQ(r.flags, D3DX_CONTEXT_FULLSCREEN);
    // The first mode insists on 32 bits; the fallback leaves the colour depth open.
    EXPECT_EQ(r.colorBits, D3DX_DEFAULT);
    EXPECT_EQ(r.alphaBits, 0u);
    EXPECT_EQ(r.depthBits, D3DX_DEFAULT);
    EXPECT_EQ(r.stencilBits, 0u);
    EXPECT_EQ(r.backBuffers, 1u);
    EXPECT_EQ(r.width, 640u);
    EXPECT_EQ(r.height, 480u);
    EXPECT_EQ(displayContext(), &current());
    EXPECT_EQ(displayReleased(), 0);
}

TEST_F(DisplayDevice, AFailedCreationEndsTheDisplayForGood) {
    // Refuses both modes, so the start has nothing left to fall back to.
    contextFails = [](const ContextRequest&) { return true; };
    size_t before = contextRequests.size();
    EXPECT_EQ(deviceStart(gameWindow()), E_FAIL);
    EXPECT_EQ(contextRequests.size() - before, 2u) << "both modes are tried";
    EXPECT_EQ(displayReleased(), 1);
    EXPECT_EQ(displayContext(), nullptr);
    EXPECT_EQ(displayDevice(), nullptr);
    // Once the display is released, drawing, restoring and stopping all report E_FAIL; with no
    // context left, there is nothing for them to work on.
    EXPECT_EQ(drawStatistics(), E_FAIL);
    EXPECT_EQ(restoreSurfaces(), E_FAIL);
    EXPECT_EQ(deviceStop(), E_FAIL);

    // With the hook cleared a new context could be made. The unchanged number of requests
    // therefore shows that the start is refused before a context is even asked for.
    contextFails = nullptr;
    before = contextRequests.size();
    EXPECT_EQ(deviceStart(gameWindow()), E_FAIL);
    EXPECT_EQ(contextRequests.size(), before) << "a released display is not created again";
}

} // namespace
