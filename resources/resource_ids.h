// Identifiers of the program's resources and of the commands its accelerators send.
#pragma once

#include "platform/win32_types.h"

constexpr WORD ICON_TANK = 101;
constexpr WORD ACCELERATORS_MAIN = 113;
constexpr WORD COMMAND_ESCAPE = 40001;
constexpr WORD COMMAND_SWITCH_DISPLAY = 40002;
constexpr WORD COMMAND_SCREENSHOT = 40003;
