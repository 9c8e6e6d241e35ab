// A context that hands out no device: the start fails, and what was taken from the context
// before the missing piece is given back.
#include <gtest/gtest.h>

#include "app/display_device.h"
#include "platform/testing_sound.h"
#include "platform/testing_win32.h"
#include "tests/support/fake_display_context.h"

TEST(DisplayDevicePartial, AContextWithoutDeviceFailsTheStartAndIsGivenBack) {
    testing_win32::recordMessageBoxes(true);
    testing_sound::makeDeviceOpenFail(true);
    prepareContext = [](FakeContext& context) { context.handsOutDevice = false; };

    EXPECT_EQ(deviceStart(reinterpret_cast<HWND>(uintptr_t{0x2000})), E_FAIL);

    ASSERT_EQ(fakeContexts.size(), 1u) << "a missing device is not a reason to try 640 by 480";
    FakeContext& context = *fakeContexts[0];
    EXPECT_EQ(displayReleased(), 1);
    EXPECT_EQ(context.refCount(), 0u);
    EXPECT_EQ(context.directDraw.refCount(), 1u);
    EXPECT_EQ(context.direct3D.refCount(), 1u);
    EXPECT_EQ(displayContext(), nullptr);
    EXPECT_EQ(displayDirectDraw(), nullptr);
    EXPECT_EQ(context.device.count("SetMaterial"), 0u) << "no scene set-up";
}
