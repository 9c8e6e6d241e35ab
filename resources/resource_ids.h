// Identifiers of the program's resources and of the command its accelerator sends.
#pragma once

#include "platform/win32_types.h"

constexpr WORD ICON_TANK = 101;
constexpr WORD ACCELERATORS_MAIN = 113;
constexpr WORD COMMAND_ESCAPE = 40001;
