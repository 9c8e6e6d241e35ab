// A menu screen drawn over the finished scene: a dark panel of the gauge picture's plate, the
// focused row lit by its colour bar, the texts in the game's own faces and colours (green,
// the focus yellow over red as the notices are, what cannot be chosen grey).
#pragma once

#include "menu/navigator.h"
#include "platform/d3d.h"

// Draws the panel and its rows; a waiting Key row shows `waitingText` as its value.
void drawMenuScreen(IDirect3DDevice7* device, const MenuScreen& screen, int focus, bool waiting,
                    const char* waitingText);
// A short line in the notice style (the pause), centred at the top of the arena.
void drawMenuNotice(const char* text);
