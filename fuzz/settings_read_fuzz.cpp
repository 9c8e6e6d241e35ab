// Settings files through the reader: any bytes give settings in their ranges and one-line
// problems of printable text, and the file written for the settings read gives them back.
#include <cstdlib>
#include <string_view>
#include <vector>

#include "app/settings.h"
#include "input/key_bindings.h"
#include "input/pad_seats.h"

namespace {

// Only bytes 0x20 to 0x7E pass, so a tab, a line break or a byte of a UTF-8 sequence fails,
// whether char is signed or not. An empty text fails too.
bool printable(const std::string& text) {
    for (char c : text)
        if (c < 0x20 || c > 0x7E)
            return false;
    return !text.empty();
}

// Compares member by member, so a setting added to Settings must be added here as well, or its
// loss between writing and reading goes unnoticed.
bool sameSettings(const Settings& a, const Settings& b) {
    for (int player = 0; player < PLAYER_COUNT; ++player) {
        if (a.pads[player] != b.pads[player])
            return false;
        for (int index = 0; index < ACTIONS_PER_PLAYER; ++index)
            if (a.keys[player][index] != b.keys[player][index])
                return false;
    }
    return a.fullScreen == b.fullScreen && a.refreshRate == b.refreshRate &&
           a.language == b.language && a.matchRounds == b.matchRounds && a.volume == b.volume &&
           a.statistics == b.statistics && a.recordings == b.recordings && a.joined == b.joined &&
           a.network.routerForwarding == b.network.routerForwarding &&
           a.network.inputDelay == b.network.inputDelay;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Settings settings;
    std::vector<SettingsProblem> problems;
    readSettings(std::string_view(reinterpret_cast<const char*>(data), size), settings, problems);
    // 0 is auto: the screen's rate.
    if (settings.refreshRate > 1000 || settings.volume < 0 || settings.volume > 100)
        std::abort();
    for (int player = 0; player < PLAYER_COUNT; ++player) {
        int pad = settings.pads[player];
        // The two special values are tested first, since they need not lie in the range of real
        // pad numbers.
        if (pad != PAD_ANY && pad != PAD_NONE && (pad < 0 || pad >= XUSER_MAX_COUNT))
            std::abort();
        for (int index = 0; index < ACTIONS_PER_PLAYER; ++index)
            if (nameOfKey(settings.keys[player][index]).empty())
                std::abort();
    }
    // A text of size bytes has at most size + 1 lines: two line breaks alone make three. The sign
    // is tested before the cast, which would turn -1 into a huge number.
    for (const SettingsProblem& problem : problems)
        if (problem.line < 0 || static_cast<size_t>(problem.line) > size + 1 ||
            !printable(problem.text))
            std::abort();
    // Starts from fresh settings, so nothing of the first read can stand in for a value the writer
    // left out.
    Settings again;
    std::vector<SettingsProblem> ignored;
    readSettings(writeSettings(settings), again, ignored);
    if (!sameSettings(again, settings))
        std::abort();
    return 0;
}
