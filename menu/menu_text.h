// The menus' texts pass through tr on their way to the screen: the Czech text (code page 1250)
// is the key, and the text shown is the one of the language in force.
#pragma once

const char* tr(const char* czech);
