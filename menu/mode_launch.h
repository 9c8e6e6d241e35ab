// The menus start a mode through the door the command line opens: the program is run again with
// the mode's options and --menu (so that the match can come back to the title menu).
#pragma once

#include <string>
#include <vector>

// The arguments after the program's name. A recorded mode gets --record FILE in the recordings
// folder when recording is on and the folder can be written into.
struct ModeLaunch {
    std::vector<std::string> arguments;
    std::string recordingMode; // names the recording; empty: the mode is not recorded
};

ModeLaunch titleLaunch();
ModeLaunch localLaunch();
// computerTanks: "2", "1" or "both"; level as --bot-level takes it.
ModeLaunch computerLaunch(const std::string& computerTanks, const std::string& level);
ModeLaunch hostLaunch(unsigned port);
ModeLaunch joinLaunch(const std::string& address, unsigned port);
ModeLaunch replayLaunch(const std::string& path);

// The program the loop hands over to once it has ended (after the match has closed its
// recording and left the network). Empty arguments: none.
void chooseNextProgram(const std::vector<std::string>& arguments);
const std::vector<std::string>& nextProgram();
// Replaces this program by `duel` with the arguments; returns only when it cannot.
void runProgram(const std::vector<std::string>& arguments);
