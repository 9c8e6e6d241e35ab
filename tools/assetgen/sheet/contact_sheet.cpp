// assetsheet <run directory> <out.bmp>: lays every texture of the run directory out on one
// picture. The tank textures, the crate and the gauges carry their meshes' texture coordinates
// as a wireframe, the floor is tiled to show its seams, the flares and panel are shown as the
// game blends them.
#include "bmp_file.h"
#include "mesh_layouts.h"
#include "picture_files.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>

namespace {

// A cell holds a 256-pixel texture at scale 2.
const int CELL = 512, GAP = 16;

// Takes about two steps per pixel of length, so the plotted points leave no gaps. Points off the
// sheet are skipped, which lets texture coordinates run past the picture. The added 1 keeps steps
// above zero when both ends coincide.
void line(Image& sheet, float x0, float y0, float x1, float y1, Rgba colour) {
    int steps = static_cast<int>(std::hypot(x1 - x0, y1 - y0) * 2) + 1;
    for (int i = 0; i <= steps; ++i) {
        float t = static_cast<float>(i) / steps;
        int x = static_cast<int>(x0 + (x1 - x0) * t), y = static_cast<int>(y0 + (y1 - y0) * t);
        if (x >= 0 && y >= 0 && x < sheet.width() && y < sheet.height()) {
            sheet.at(x, y) = colour;
        }
    }
}

// Copies the picture scaled up by an integer factor, blended over black or a checkerboard.
void place(Image& sheet, const Image& picture, int left, int top, int scale, bool checker,
           bool additive) {
    for (int y = 0; y < picture.height() * scale; ++y) {
        for (int x = 0; x < picture.width() * scale; ++x) {
            // Integer division repeats each source pixel over a scale × scale block: at scale 2, x
            // = 4 and x = 5 both read column 2.
            Rgba c = picture.at(x / scale, y / scale);
            // The squares are 16 sheet pixels wide whatever the scale. Without the checkerboard,
            // the darker grey lies behind the picture.
            Rgba back =
                checker && ((x / 16 + y / 16) & 1) ? rgb(200, 200, 200) : rgb(120, 120, 120);
            // Adding a colour times its alpha to black leaves just that product, so it is computed
            // here and made opaque before the blend.
            if (additive) {
                back = {0, 0, 0, 1};
                c = {c.r * c.a, c.g * c.a, c.b * c.a, 1};
            }
            int sx = left + x, sy = top + y;
            // Only the right and bottom edges are tested, so left and top must not be negative.
            if (sx < sheet.width() && sy < sheet.height()) {
                sheet.at(sx, sy) = over(c, back);
            }
        }
    }
}

// Texture coordinates 0 to 1 span size pixels, so size must equal the width and height at which
// the picture was placed. The offset is in texture units and is added before scaling.
void wireframe(Image& sheet, const LayoutMesh& mesh, int left, int top, float size, Rgba colour,
               float tuOffset = 0, size_t firstTriangle = 0) {
    for (size_t i = firstTriangle; i < mesh.triangles.size(); ++i) {
        const auto& t = mesh.triangles[i];
        for (int k = 0; k < 3; ++k) {
            const LayoutVertex& a = mesh.vertices[t[k]];
            // The modulo closes the outline: corners 0-1, 1-2, then 2-0.
            const LayoutVertex& b = mesh.vertices[t[(k + 1) % 3]];
            line(sheet, left + (a.tu + tuOffset) * size, top + a.tv * size,
                 left + (b.tu + tuOffset) * size, top + b.tv * size, colour);
        }
    }
}

// The meshes share one texture, so each has its own colour; where lines coincide, the one drawn
// last shows.
void tankWireframe(Image& sheet, int left, int top) {
    wireframe(sheet, turretLayout(), left, top, CELL, rgb(255, 230, 0));
    wireframe(sheet, barrelLayout(), left, top, CELL, rgb(0, 230, 255));
    wireframe(sheet, hullLayout(), left, top, CELL, rgb(255, 0, 230));
    LayoutMesh track = trackLayout();
    wireframe(sheet, track, left, top, CELL, rgb(255, 60, 40));
    // The tread band (from triangle 12 on) at its far position, one link further on.
    wireframe(sheet, track, left, top, CELL, rgb(60, 255, 60), TREAD_LINK, 12);
}

} // namespace

// Returns 2 for wrong arguments, 1 if a picture could not be read or the output stream failed, and
// 0 otherwise.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <run directory> <out.bmp>\n", argv[0]);
        return 2;
    }
    const std::string dir = std::string(argv[1]) + "/";
    // Five columns need six gaps and three rows need four: 5 * 512 + 6 * 16 = 2656 wide and 3 *
    // 512 + 4 * 16 = 1600 tall.
    Image sheet(5 * CELL + 6 * GAP, 3 * CELL + 4 * GAP, rgb(40, 40, 48));
    auto column = [](int i) { return GAP + i * (CELL + GAP); };
    auto row = [](int i) { return GAP + i * (CELL + GAP); };
    bool complete = true;
    // An unreadable picture becomes a single magenta pixel and clears complete for good, so the
    // rest of the sheet is still drawn and the failure shows in the exit status.
    auto bmp = [&](const char* name) {
        auto image = readBmp(dir + name);
        complete = complete && image.has_value();
        return image.value_or(Image(1, 1, rgb(255, 0, 255)));
    };
    auto dds = [&](const char* name) {
        auto image = readDds(dir + name);
        complete = complete && image.has_value();
        return image.value_or(Image(1, 1, rgb(255, 0, 255)));
    };

    const char* tanks[] = {"T04.bmp", "T12.bmp", "DeadT1.bmp", "DeadT2.bmp"};
    for (int i = 0; i < 4; ++i) {
        // The picture goes down first, as it would cover the wireframe otherwise.
        place(sheet, bmp(tanks[i]), column(i), row(0), 2, false, false);
        tankWireframe(sheet, column(i), row(0));
    }
    place(sheet, bmp("Box0.bmp"), column(0), row(1), 2, false, false);
    wireframe(sheet, crateLayout(), column(0), row(1), CELL, rgb(255, 230, 0));
    Image floor = bmp("floor3.bmp");
    for (int k = 0; k < 4; ++k) {
        // The fixed step of 256 matches a 256-pixel floor at scale 1. Any other size would overlap
        // or leave gaps, and the seams could not be judged.
        place(sheet, floor, column(1) + (k % 2) * 256, row(1) + (k / 2) * 256, 1, false, false);
    }
    place(sheet, bmp("Paper1.bmp"), column(2), row(1), 2, false, false);
    place(sheet, bmp("Stat.bmp"), column(3), row(1), 4, false, false);
    wireframe(sheet, gaugeLayout(), column(3), row(1), CELL, rgb(255, 255, 255));
    place(sheet, bmp("Stat2.bmp"), column(4), row(1), 4, false, false);
    wireframe(sheet, gaugeLayout(), column(4), row(1), CELL, rgb(255, 255, 255));

    const char* pieces[2][3] = {{"MWheel1UL.dds", "MWheel1UM.dds", "MWheel1UR.dds"},
                                {"MWheel1DL.dds", "MWheel1DM.dds", "MWheel1DR.dds"}};
    for (int r = 0; r < 2; ++r) {
        for (int c = 0; c < 3; ++c) {
            // The pieces sit 256 apart with no gap, so they join into one panel 768 wide. It runs
            // on into the second column and ends at x = 784, which is why the flares start in the
            // third.
            place(sheet, dds(pieces[r][c]), column(0) + c * 256, row(2) + r * 256, 2, true, false);
        }
    }
    place(sheet, dds("Flare2.dds"), column(2) + GAP * 2, row(2), 4, false, true);
    place(sheet, dds("Flare0.dds"), column(3) + GAP * 2, row(2), 4, false, true);

    // The sheet is written even when pictures are missing, so the magenta marks can show which.
    Bytes bytes = encodeBmp(sheet);
    std::ofstream out(argv[2], std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!complete) {
        std::fprintf(stderr, "assetsheet: some pictures could not be read\n");
    }
    return out && complete ? 0 : 1;
}
