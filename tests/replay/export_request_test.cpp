// The video export's command line: the recording and the output, the size, and the part of the
// match by times in seconds or minutes and seconds; anything else is refused with one line.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "replay/export_request.h"
#include "replay/video_encoder.h"

namespace {

// One command line and what parsing must make of it. An accepted row is judged by expected alone,
// a refused one by error alone, so each row fills in only the half that counts.
struct Case {
    std::vector<const char*> arguments; // after "duel --export-video"
    bool accepted;
    ExportRequest expected;
    // A fragment to be found somewhere in the message, not the whole of it.
    const char* error = "";
};

// The names are fixed because every accepted row gives the same two. An end of -1 is what parsing
// must leave when no --to is given.
ExportRequest request(int width, int height, double from, double to) {
    ExportRequest r;
    r.recording = "m.rec";
    r.output = "v.mp4";
    r.width = width;
    r.height = height;
    r.fromSeconds = from;
    r.toSeconds = to;
    return r;
}

// A time with a colon is minutes and seconds: 1:30 is 1 * 60 + 30 = 90. In 1:75 the seconds run
// past a minute, so it is refused. 8x8 is even and still refused, with the same message as the odd
// 641 and the huge 99999.
const Case CASES[] = {
    {{"m.rec", "v.mp4"}, true, request(800, 600, 0, -1)},
    {{"m.rec", "v.mp4", "--size", "1280x720"}, true, request(1280, 720, 0, -1)},
    {{"m.rec", "v.mp4", "--from", "1:30", "--to", "125.5"}, true, request(800, 600, 90, 125.5)},
    {{"m.rec", "v.mp4", "--to", "0:07"}, true, request(800, 600, 0, 7)},
    {{"m.rec"}, false, {}, "needs a RECORDING and an OUT"},
    {{"m.rec", "--size", "640x480"}, false, {}, "needs a RECORDING and an OUT"},
    {{"m.rec", "v.mp4", "--size"}, false, {}, "--size needs a value"},
    {{"m.rec", "v.mp4", "--size", "641x480"}, false, {}, "even numbers"},
    {{"m.rec", "v.mp4", "--size", "8x8"}, false, {}, "even numbers"},
    {{"m.rec", "v.mp4", "--size", "99999x600"}, false, {}, "even numbers"},
    {{"m.rec", "v.mp4", "--size", "800x"}, false, {}, "WIDTHxHEIGHT"},
    {{"m.rec", "v.mp4", "--from", "-3"}, false, {}, "--from takes a time"},
    {{"m.rec", "v.mp4", "--from", "1:75"}, false, {}, "--from takes a time"},
    {{"m.rec", "v.mp4", "--to", "nan"}, false, {}, "--to takes a time"},
    {{"m.rec", "v.mp4", "--from", "10", "--to", "5"}, false, {}, "--to must come after"},
    {{"m.rec", "v.mp4", "--fps", "60"}, false, {}, "unknown option '--fps'"},
};

class ExportCommandLine : public testing::TestWithParam<Case> {};

TEST_P(ExportCommandLine, TakesWhatItCanAndSaysWhyNot) {
    const Case& c = GetParam();
    // The program's name and the option come first, as main would receive them, so the row's own
    // arguments start at index 2.
    std::vector<const char*> argv = {"duel", "--export-video"};
    argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
    ASSERT_TRUE(isExportCommand(int(argv.size()), argv.data()));
    ExportRequest parsed;
    std::string error;
    ASSERT_EQ(parseExportRequest(int(argv.size()), argv.data(), parsed, error), c.accepted)
        << error;
    // After a refusal the fields of parsed are not looked at, only the message.
    if (!c.accepted) {
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        return;
    }
    EXPECT_EQ(parsed.recording, c.expected.recording);
    EXPECT_EQ(parsed.output, c.expected.output);
    EXPECT_EQ(parsed.width, c.expected.width);
    EXPECT_EQ(parsed.height, c.expected.height);
    EXPECT_DOUBLE_EQ(parsed.fromSeconds, c.expected.fromSeconds);
    EXPECT_DOUBLE_EQ(parsed.toSeconds, c.expected.toSeconds);
}

INSTANTIATE_TEST_SUITE_P(Cases, ExportCommandLine, testing::ValuesIn(CASES));

TEST(ExportFormats, TheExtensionChoosesTheCodecs) {
    // The letter case of the extension does not matter, and only a dot in the last part of the
    // path counts: x.y/a.mkv is known by its .mkv, while dir.mp4/a and a bare mp4 have no
    // extension.
    const struct {
        const char* output;
        bool known;
        const char* codec;
    } cases[] = {{"a.mp4", true, "libx264"},     {"a.MP4", true, "libx264"},
                 {"a.webm", true, "libvpx-vp9"}, {"x.y/a.mkv", true, "libvpx-vp9"},
                 {"a.avi", false, ""},           {"mp4", false, ""},
                 {"dir.mp4/a", false, ""}};
    for (const auto& c : cases) {
        std::vector<std::string> arguments;
        ASSERT_EQ(codecArgumentsFor(c.output, arguments), c.known) << c.output;
        if (c.known) {
            // The codec must be one whole argument, at whatever position.
            EXPECT_NE(std::find(arguments.begin(), arguments.end(), c.codec), arguments.end())
                << c.output;
        }
    }
}

} // namespace
