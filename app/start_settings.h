// The settings at the start: the file read (and written on the first start or when asked),
// its problems reported on standard error one line each, the command line's choices over it,
// and the result put in force. The game's files are also looked for beside the program.
#pragma once

#include <string>

#include "app/command_line.h"

// False when the program ends here (--write-settings); exitCode says how.
bool startSettings(const CommandLine& line, int& exitCode);

// <program folder>/../share/duel for the running program; empty when it cannot be told.
std::string installedDataFolder();
