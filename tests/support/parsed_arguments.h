// The program's command line as the option tests read it: parsed from the arguments that
// follow the program's name, and the help as text.
#pragma once

#include <string>
#include <vector>

#include "app/command_line.h"

struct ParsedArguments {
    ParseResult result;
    CommandLine line;
    std::string error;
};

ParsedArguments parseArguments(const std::vector<const char*>& arguments);
// The arguments on one line, to name a case.
std::string argumentText(const std::vector<const char*>& arguments);
// What printHelp prints.
std::string helpText();
