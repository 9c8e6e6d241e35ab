// Where a menu screen stands in the 800 by 600 picture: a panel in the middle, below the
// statistics lines and above the score, its title, its rows and its note. Drawing and the mouse
// use the same places.
#pragma once

constexpr int PANEL_LEFT = 190;
constexpr int PANEL_RIGHT = 610;
constexpr int PANEL_TOP = 200;
constexpr int PANEL_BOTTOM = 566;
constexpr int TITLE_Y = 206;
constexpr int FIRST_ROW_Y = 248;
constexpr int ROW_HEIGHT = 26;
constexpr int VISIBLE_ROWS = 11;
constexpr int NOTE_Y = 536;
constexpr int TEXT_LEFT = PANEL_LEFT + 24;
constexpr int VALUE_LEFT = PANEL_LEFT + 250;
// The menu's item text, in picture pixels.
constexpr int ITEM_FONT_HEIGHT = 20;

// The first item shown of a screen of `count` items with `focus` focused: the focus stays in
// view, a screen that fits is shown from its first item.
int firstShownRow(int focus, int count);
// The item at a point of the picture, or -1.
int rowAtPoint(int x, int y, int first, int count);
