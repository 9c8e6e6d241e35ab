/*
 * Reads the export's command line into an ExportRequest, or gives one line of error text.
 * parseExportRequest takes the two file names first, then the options in pairs of name and value,
 * and hands each value to parseSize or parseExportTime, which both rest on parseNumber. Fields are
 * written as they are read, so a refused request may be partly filled.
 */
#include "replay/export_request.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// The largest picture the encoders are asked for.
constexpr int LARGEST_SIDE = 7680;

// The first character must be a digit: strtod itself would also take leading spaces, a sign, inf
// and nan. So an accepted value is not negative. A number with text after it, like 12s, or too
// large for a double is refused.
bool parseNumber(const std::string& text, double& value) {
    if (text.empty() || !(std::isdigit(static_cast<unsigned char>(text[0]))))
        return false;
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    return *end == '\0' && std::isfinite(value);
}

bool parseSize(const std::string& text, int& width, int& height) {
    size_t x = text.find('x');
    if (x == std::string::npos)
        return false;
    double w = 0, h = 0;
    if (!parseNumber(text.substr(0, x), w) || !parseNumber(text.substr(x + 1), h))
        return false;
    // Even sides: the encoders' 4:2:0 pictures need them.
    if (w != std::floor(w) || h != std::floor(h) || w < 16 || h < 16 || w > LARGEST_SIDE ||
        h > LARGEST_SIDE || int(w) % 2 || int(h) % 2)
        return false;
    width = int(w);
    height = int(h);
    return true;
}

} // namespace

bool isExportCommand(int argc, const char* const* argv) {
    return argc > 1 && std::strcmp(argv[1], "--export-video") == 0;
}

// Without a colon the text is plain seconds, and 90.5 is taken as it stands. With one, 1:30 gives
// 30 + 1 * 60 = 90, while 1:5 lacks the second digit and 1:60 is over the minute; both are
// refused.
bool parseExportTime(const std::string& text, double& seconds) {
    size_t colon = text.find(':');
    if (colon == std::string::npos)
        return parseNumber(text, seconds);
    double minutes = 0;
    std::string rest = text.substr(colon + 1);
    if (!parseNumber(text.substr(0, colon), minutes) || minutes != std::floor(minutes) ||
        rest.size() < 2 || !parseNumber(rest, seconds) || seconds >= 60)
        return false;
    seconds += minutes * 60;
    return true;
}

bool parseExportRequest(int argc, const char* const* argv, ExportRequest& request,
                        std::string& error) {
    if (argc < 4 || std::strncmp(argv[2], "--", 2) == 0 || std::strncmp(argv[3], "--", 2) == 0) {
        error = "--export-video needs a RECORDING and an OUT file";
        return false;
    }
    request.recording = argv[2];
    request.output = argv[3];
    bool from = false, to = false;
    for (int i = 4; i < argc; i += 2) {
        std::string name = argv[i];
        if (i + 1 >= argc) {
            error = name + " needs a value";
            return false;
        }
        std::string value = argv[i + 1];
        if (name == "--size") {
            if (!parseSize(value, request.width, request.height)) {
                error =
                    "--size takes WIDTHxHEIGHT, even numbers from 16 to 7680, not '" + value + "'";
                return false;
            }
        } else if (name == "--from" || name == "--to") {
            double& seconds = name == "--from" ? request.fromSeconds : request.toSeconds;
            if (!parseExportTime(value, seconds)) {
                error = name + " takes a time in seconds or as M:SS, not '" + value + "'";
                return false;
            }
            (name == "--from" ? from : to) = true;
        } else {
            error = "unknown option '" + name + "' of --export-video";
            return false;
        }
    }
    // Checked only when both were given, since the default toSeconds of -1 would fail against any
    // start.
    if (from && to && request.toSeconds <= request.fromSeconds) {
        error = "--to must come after --from";
        return false;
    }
    return true;
}
