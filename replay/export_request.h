// The video export's command line: duel --export-video RECORDING OUT [--size WxH]
// [--from T] [--to T], a time T in seconds or as minutes:seconds.
#pragma once

#include <string>

struct ExportRequest {
    std::string recording;
    std::string output;
    int width = 800;
    int height = 600;
    double fromSeconds = 0;
    double toSeconds = -1; // -1: the end of the recording
};

// Whether the command line asks for the export (its first argument is --export-video).
bool isExportCommand(int argc, const char* const* argv);
// False with a one-line error for a command line the export cannot take.
bool parseExportRequest(int argc, const char* const* argv, ExportRequest& request,
                        std::string& error);
// A time as the command line gives it; false for anything else (negative times included).
bool parseExportTime(const std::string& text, double& seconds);
