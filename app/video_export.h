// duel --export-video: a recording written as a video file, picture and sound, without a
// window on any display. The match is drawn off screen as the game draws it and its sound is
// taken from the sound layer's own mix.
#pragma once

// Runs the export the command line asks for; the program's exit code (0 written, 1 not
// written and why on standard error, 2 a command line it cannot take, 130 interrupted).
int exportVideoCommand(int argc, const char* const* argv);
