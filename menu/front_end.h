// The front end: the title menu (duel --menu) and the match menu (F10 or a pad's Back/Select),
// over the arena. It reaches the match only through the local input's hold, the match driver
// and the command line of the program it runs next.
#pragma once

#include <string>

#include "app/command_line.h"
#include "platform/d3d.h"
#include "platform/win32_types.h"

class ReplayViewer;

// Before the message loop, once the settings are in force. A mode that could not start leaves
// its problem (code page 1250) for the title menu to show. A replay's viewer, when given, gives
// its menu the video export.
void startFrontEnd(const CommandLine& line, const std::string& startProblem = "",
                   const ReplayViewer* replay = nullptr);
// The window procedure's first look at a message; true when a menu took it.
bool frontEndMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Once a frame step, after the scene: the pads read, the open menu and the pause notice drawn.
void drawFrontEnd(IDirect3DDevice7* device);
// After the loop and the match's finish: gives the recording its score and says what runs next.
void finishFrontEnd(const CommandLine& line);
