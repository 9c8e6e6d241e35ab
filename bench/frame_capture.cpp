// Pictures of a frame, to see that an optimisation leaves what is drawn as it was.
#include <SDL.h>

#include <cstdio>
#include <iterator>
#include <string>

#include "bench/bench_modes.h"
#include "bench/frame_cases.h"
#include "bench/game_session.h"
#include "bench/layer_replay.h"
#include "platform/testing.h"

namespace {

// Writes a binary PPM, a short text header followed directly by the raw pixel bytes, three to a
// pixel.
bool savePpm(const display_testing::Frame& frame, const std::string& path) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    std::fprintf(file, "P6\n%d %d\n255\n", frame.width, frame.height);
    bool written = std::fwrite(frame.rgb.data(), 1, frame.rgb.size(), file) == frame.rgb.size();
    // The close comes first in the expression so that the file is closed even after a short write;
    // a failure while the last buffered bytes go out also makes the save fail.
    return std::fclose(file) == 0 && written;
}

bool readPpm(const char* path, display_testing::Frame& frame) {
    FILE* file = std::fopen(path, "rb");
    if (!file)
        return false;
    int maximum = 0;
    // The final fgetc takes the single whitespace byte after the maximum, so the next read starts
    // at the first pixel byte. The size limits keep the buffer below to at most 16384 * 16384 * 3
    // = 805306368 bytes.
    bool read = std::fscanf(file, "P6 %d %d %d", &frame.width, &frame.height, &maximum) == 3 &&
                maximum == 255 && frame.width > 0 && frame.height > 0 && frame.width <= 16384 &&
                frame.height <= 16384 && std::fgetc(file) != EOF;
    if (read) {
        frame.rgb.resize(size_t(frame.width) * frame.height * 3);
        read = std::fread(frame.rgb.data(), 1, frame.rgb.size(), file) == frame.rgb.size();
    }
    std::fclose(file);
    return read;
}

bool savePictures(const display_testing::Frame& frame, const std::string& path) {
    return display_testing::savePng(frame, (path + ".png").c_str()) &&
           savePpm(frame, path + ".ppm");
}

} // namespace

// Saves the same frame three ways: as the program draws it, replayed through the layer, and drawn
// by the bare reference. Returns 2 for a case index out of range and 1 if a save failed or the
// work never ran, since saved starts out false.
int captureFrame(int caseIndex, int frames, const char* prefix) {
    if (caseIndex < 0 || caseIndex >= int(std::size(FRAME_CASES)))
        return 2;
    bool saved = false;
    SessionOptions options;
    runGame(options, [&] {
        const FrameCase& frameCase = FRAME_CASES[caseIndex];
        settleFrames(frameCase);
        for (int frame = 0; frame < frames; ++frame) {
            topUp(frameCase.load);
            stepFrame();
        }
        display_testing::captureFrames(true);
        topUp(frameCase.load);
        RecordedFrame recorded = recordFrame();
        display_testing::captureFrames(false);
        // Saved before the replay, because lastFrame() is read again below for the replayed
        // picture.
        saved = savePictures(display_testing::lastFrame(), prefix) &&
                display_testing::savePng(display_testing::lastWindowFrame(),
                                         (std::string(prefix) + "_window.png").c_str());
        display_testing::captureFrames(true);
        replayThroughLayer(recorded);
        display_testing::captureFrames(false);
        saved =
            saved && savePictures(display_testing::lastFrame(), std::string(prefix) + "_replay");

        // Remembered so that the layer's context can be made current again once the bare reference
        // has drawn; the program goes on from here until it takes the quit request.
        SDL_Window* window = SDL_GL_GetCurrentWindow();
        SDL_GLContext layerContext = SDL_GL_GetCurrentContext();
        display_testing::Frame bare;
        SDL_GL_GetDrawableSize(window, &bare.width, &bare.height);
        {
            // The block ends the reference's life before the context is switched back.
            BareFrames reference(window, bare.width, bare.height, {recorded}, {statisticsText()});
            bare.rgb = reference.drawAndRead(0);
        }
        SDL_GL_MakeCurrent(window, layerContext);
        saved = saved && savePictures(bare, std::string(prefix) + "_bare");
    });
    return saved ? 0 : 1;
}

// Returns 0 for equal pictures, 1 for differing pixels or sizes, and 2 if either file cannot be
// read.
int comparePictures(const char* first, const char* second) {
    display_testing::Frame a, b;
    if (!readPpm(first, a) || !readPpm(second, b)) {
        std::printf("cannot read the pictures\n");
        return 2;
    }
    if (a.width != b.width || a.height != b.height) {
        std::printf("sizes differ: %dx%d and %dx%d\n", a.width, a.height, b.width, b.height);
        return 1;
    }
    size_t differing = 0;
    int largest = 0;
    for (size_t pixel = 0; pixel < a.rgb.size() / 3; ++pixel) {
        // A pixel's difference is that of its worst channel: (10, 20, 30) against (12, 20, 25)
        // gives 5.
        int difference = 0;
        for (int c = 0; c < 3; ++c)
            difference =
                std::max(difference, std::abs(a.rgb[pixel * 3 + c] - b.rgb[pixel * 3 + c]));
        differing += difference > 0;
        largest = std::max(largest, difference);
    }
    std::printf("%zu of %zu pixels differ, by at most %d\n", differing, a.rgb.size() / 3, largest);
    return differing == 0 ? 0 : 1;
}
