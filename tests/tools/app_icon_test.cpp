// The icon theme's pictures are the window icon's tank: drawn at the window icon's own size,
// the picture agrees with the 32-pixel design on where the tank is and on its colours; at
// every size it fills the same share of the square.
#include <gtest/gtest.h>

#include <cmath>

#include "app_icon.h"
#include "resources/program_resources.h"

namespace {

struct Agreement {
    int shape = 0;  // pixels both call tank or both call background
    int colour = 0; // tank pixels of the same colour, within a tolerance
    int tank = 0;   // tank pixels of the design
};

Agreement compareWithDesign(const Image& icon) {
    Agreement agreement;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            char cell = tankIcon.rows[y][x];
            bool designTank = cell != '.';
            const Rgba& drawn = icon.at(x, y);
            bool drawnTank = drawn.a >= 0.5f;
            agreement.shape += designTank == drawnTank;
            if (!designTank)
                continue;
            ++agreement.tank;
            int index = cell <= '9' ? cell - '0' : cell - 'a' + 10;
            DWORD rgb = tankIcon.palette[index];
            float r = ((rgb >> 16) & 0xFF) / 255.0f, g = ((rgb >> 8) & 0xFF) / 255.0f,
                  b = (rgb & 0xFF) / 255.0f;
            agreement.colour +=
                std::fabs(drawn.r - r) + std::fabs(drawn.g - g) + std::fabs(drawn.b - b) < 0.45f;
        }
    }
    return agreement;
}

TEST(AppIcon, AtThirtyTwoPixelsItIsTheWindowIconsDesign) {
    ASSERT_EQ(tankIcon.width, 32);
    Agreement agreement = compareWithDesign(paintAppIcon(32));
    EXPECT_GE(agreement.shape, 32 * 32 * 9 / 10);
    // Smooth edges and thinner outlines take the rest.
    EXPECT_GE(agreement.colour, agreement.tank * 2 / 3);
}

double coveredShare(const Image& icon) {
    double covered = 0;
    for (int y = 0; y < icon.height(); ++y)
        for (int x = 0; x < icon.width(); ++x)
            covered += icon.at(x, y).a;
    return covered / (icon.width() * icon.height());
}

TEST(AppIcon, EverySizeShowsTheSameTank) {
    const double atDesignSize = coveredShare(paintAppIcon(32));
    for (int size : appIconSizes()) {
        SCOPED_TRACE(size);
        Image icon = paintAppIcon(size);
        ASSERT_EQ(icon.width(), size);
        ASSERT_EQ(icon.height(), size);
        EXPECT_NEAR(coveredShare(icon), atDesignSize, 0.03);
    }
}

} // namespace
