// How a scaled full-screen picture is drawn: DUEL_RENDER_SCALE when it names a way, else by the
// renderer: sharp on graphics hardware, stretched on a software renderer.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/render_scale.h"

namespace {

struct ScaleCase {
    const char* variable; // null: not set
    const char* renderer;
    RenderScale expected;
};

const ScaleCase CASES[] = {
    {nullptr, "llvmpipe (LLVM 15.0.6, 256 bits)", RenderScale::Picture},
    {nullptr, "softpipe", RenderScale::Picture},
    {nullptr, "Mesa DRI Intel(R) UHD Graphics 620 (KBL GT2)", RenderScale::Screen},
    {nullptr, "AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0)", RenderScale::Screen},
    {nullptr, nullptr, RenderScale::Screen},
    {"screen", "llvmpipe (LLVM 15.0.6, 256 bits)", RenderScale::Screen},
    {"picture", "AMD Radeon RX 6600", RenderScale::Picture},
    // Anything else is not a choice: the renderer decides.
    {"", "AMD Radeon RX 6600", RenderScale::Screen},
    {"Screen", "llvmpipe (LLVM 15.0.6, 256 bits)", RenderScale::Picture},
    {"sharp", "llvmpipe (LLVM 15.0.6, 256 bits)", RenderScale::Picture},
};

class RenderScaleChoice : public ::testing::TestWithParam<ScaleCase> {
  protected:
    void SetUp() override {
        if (GetParam().variable)
            setenv("DUEL_RENDER_SCALE", GetParam().variable, 1);
        else
            unsetenv("DUEL_RENDER_SCALE");
    }
    void TearDown() override { unsetenv("DUEL_RENDER_SCALE"); }
};

TEST_P(RenderScaleChoice, FollowsTheVariableThenTheRenderer) {
    EXPECT_EQ(chooseRenderScale(GetParam().renderer), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, RenderScaleChoice, ::testing::ValuesIn(CASES));

// The software renderer's thread count is the user's when set, else four.
TEST(RendererThreads, AreLimitedUnlessTheUserChoseThem) {
    for (const char* chosen : {"7", "0", ""}) {
        setenv("LP_NUM_THREADS", chosen, 1);
        prepareOpenGlWindow(false, 800, 600);
        EXPECT_STREQ(std::getenv("LP_NUM_THREADS"), chosen);
    }
    unsetenv("LP_NUM_THREADS");
    prepareOpenGlWindow(false, 800, 600);
    EXPECT_STREQ(std::getenv("LP_NUM_THREADS"), "4");
    unsetenv("LP_NUM_THREADS");
}

} // namespace
