// The texts the player sees, in the language in force (app/language.cpp chooses it). Each text
// is its own key in the catalogues of po/: written in code page 1250 as the game shows it, Czech
// on the screen and in message boxes, English on the terminal.
#pragma once

#include <initializer_list>
#include <libintl.h>
#include <string>
#include <string_view>

inline const char* tr(const char* text) {
    return *text ? gettext(text) : text;
}

// The translated text with each %s in it replaced by the next of the values, in their order.
std::string trWith(const char* text, std::initializer_list<std::string_view> values);

// Marks a text of a table for the catalogues; it is translated where it is shown, with tr.
#define N_(text) text
