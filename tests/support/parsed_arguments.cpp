/*
 * Feeds argument lists to the real parser and captures the printed help in memory, so that tests
 * can check both as plain values.
 */
#include "tests/support/parsed_arguments.h"

#include <cstdio>
#include <cstdlib>

ParsedArguments parseArguments(const std::vector<const char*>& arguments) {
    // The parser expects the program's name first, as in main.
    std::vector<const char*> argv = {"duel"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    ParsedArguments parsed;
    parsed.result =
        parseCommandLine(static_cast<int>(argv.size()), argv.data(), parsed.line, parsed.error);
    return parsed;
}

std::string argumentText(const std::vector<const char*>& arguments) {
    std::string text;
    for (const char* argument : arguments)
        text += std::string(argument) + " ";
    return text;
}

std::string helpText() {
    char* text = nullptr;
    size_t size = 0;
    std::FILE* out = open_memstream(&text, &size);
    if (!out)
        return {};
    printHelp(out);
    // Closing flushes the stream and settles text and size, so it must come before they are read;
    // the buffer is then ours to free.
    std::fclose(out);
    std::string help(text, size);
    std::free(text);
    return help;
}
