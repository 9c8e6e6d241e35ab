#include "app/command_line.h"

#include <cstring>
#include <iterator>

namespace {

bool takeHelp(CommandLine& line, const std::string&, std::string&) {
    line.help = true;
    return true;
}

bool takeRecord(CommandLine& line, const std::string& value, std::string& error) {
    if (!line.replayPath.empty()) {
        error = "--record and --replay cannot be given together";
        return false;
    }
    line.recordPath = value;
    return true;
}

bool takeReplay(CommandLine& line, const std::string& value, std::string& error) {
    if (!line.recordPath.empty()) {
        error = "--record and --replay cannot be given together";
        return false;
    }
    line.replayPath = value;
    return true;
}

const OptionRow OPTIONS[] = {
    {"help", nullptr, "print the options and the controls, then end", takeHelp},
    {"record", "FILE", "play the match and record it into FILE", takeRecord},
    {"replay", "FILE", "play back the match recorded in FILE", takeReplay},
};

const char* const CONTROLS[] = {
    "Tank 1 (right):  arrows drive and turn, numpad 7 and 9 swing the turret,",
    "                 numpad 0 centres it, the right mouse button fires",
    "Tank 2 (left):   W S drive, A D turn, Q E swing the turret, Tab centres it,",
    "                 Ctrl fires",
    "Match:           Space (held) pauses, Return after a wreck starts the next round,",
    "                 a left-button drag turns the camera, Escape ends the game",
    "Replay:          Right and Left change the speed (x1 to x8), Space pauses,",
    "                 Escape ends the replay",
};

const OptionRow* findOption(const std::string& name) {
    for (const OptionRow& row : OPTIONS)
        if (name == row.name)
            return &row;
    return nullptr;
}

} // namespace

ParseResult parseCommandLine(int argc, const char* const* argv, CommandLine& line,
                             std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string argument = argv[i];
        if (argument.rfind("--", 0) != 0 || argument.size() == 2) {
            error = "unexpected argument '" + argument + "'";
            return ParseResult::Error;
        }
        size_t equals = argument.find('=');
        std::string name = argument.substr(2, equals == std::string::npos ? equals : equals - 2);
        const OptionRow* row = findOption(name);
        if (!row) {
            error = "unknown option '--" + name + "'";
            return ParseResult::Error;
        }
        std::string value;
        if (row->valueName) {
            if (equals != std::string::npos) {
                value = argument.substr(equals + 1);
            } else if (i + 1 < argc) {
                value = argv[++i];
            } else {
                error = "--" + name + " needs a " + row->valueName;
                return ParseResult::Error;
            }
            if (value.empty()) {
                error = "--" + name + " needs a " + row->valueName;
                return ParseResult::Error;
            }
        } else if (equals != std::string::npos) {
            error = "--" + name + " takes no value";
            return ParseResult::Error;
        }
        if (!row->apply(line, value, error))
            return ParseResult::Error;
    }
    return line.help ? ParseResult::Help : ParseResult::Play;
}

void printHelp(std::FILE* out) {
    std::fprintf(out, "Usage: duel [OPTION]...\nA tank duel for two players at one keyboard.\n\n"
                      "Options:\n");
    for (const OptionRow& row : OPTIONS) {
        std::string option = std::string("--") + row.name;
        if (row.valueName)
            option += std::string(" ") + row.valueName;
        std::fprintf(out, "  %-20s %s\n", option.c_str(), row.help);
    }
    std::fprintf(out, "\nControls:\n");
    for (const char* line : CONTROLS)
        std::fprintf(out, "  %s\n", line);
}
