/*
 * Rewrites the text of a settings file line by line, replacing the values of the given settings.
 * settingOf() tells which setting a line sets, and withSettings() copies, rewrites or drops the
 * line accordingly, then appends the settings it did not meet. The written flags link the two
 * passes, so a setting found in the text is not appended again.
 */
#include "menu/settings_edit.h"

#include <string_view>

#include "app/setting_words.h"

namespace {

// The setting's index among settings that the line sets; -1 for another line.
int settingOf(std::string_view line,
              const std::vector<std::pair<std::string, std::string>>& settings,
              std::string_view& name) {
    std::string_view content = trimmed(line);
    if (content.empty() || content.front() == '#')
        return -1;
    size_t equals = content.find('=');
    if (equals == std::string_view::npos)
        return -1;
    // A view into the caller's text, so the name keeps the spelling it has in the file.
    name = trimmed(content.substr(0, equals));
    for (size_t i = 0; i < settings.size(); ++i)
        if (sameLetters(name, settings[i].first))
            return static_cast<int>(i);
    return -1;
}

} // namespace

std::string withSettings(const std::string& text,
                         const std::vector<std::pair<std::string, std::string>>& settings) {
    std::vector<bool> written(settings.size(), false);
    std::string out;
    std::string_view rest = text;
    while (!rest.empty()) {
        size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        // Remembered so that a last line without a line break stays without one.
        bool hasBreak = end != std::string_view::npos;
        rest.remove_prefix(hasBreak ? end + 1 : rest.size());
        std::string_view name;
        int setting = settingOf(line, settings, name);
        if (setting < 0) {
            out.append(line);
            if (hasBreak)
                out += '\n';
            continue;
        }
        if (written[setting])
            continue;
        written[setting] = true;
        // The line is built anew, so its carriage return has to be put back: "Name=1\r\n" with the
        // value 2 becomes "Name = 2\r\n".
        bool carriageReturn = !line.empty() && line.back() == '\r';
        out += std::string(name) + " = " + settings[setting].second + (carriageReturn ? "\r" : "");
        if (hasBreak)
            out += '\n';
    }
    for (size_t i = 0; i < settings.size(); ++i) {
        if (written[i])
            continue;
        // Without this the added setting would run on from an unfinished last line. Empty text
        // gets no blank line first.
        if (!out.empty() && out.back() != '\n')
            out += '\n';
        out += settings[i].first + " = " + settings[i].second + "\n";
    }
    return out;
}
