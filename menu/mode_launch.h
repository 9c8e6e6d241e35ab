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
    // Given to the program on its standard input: a secret, which a command line would show to
    // every process. Empty: the standard input is left as it is.
    std::string input;
};

ModeLaunch titleLaunch();
ModeLaunch localLaunch();
// computerTanks: "2", "1" or "both"; level as --bot-level takes it.
ModeLaunch computerLaunch(const std::string& computerTanks, const std::string& level);
// protect false: any --join is let in (--unprotected).
ModeLaunch hostLaunch(unsigned port, bool protect = true);
// target: ADDRESS:PORT; phrase: the host's pass phrase, given on the standard input; empty: none.
ModeLaunch joinLaunch(const std::string& target, const std::string& phrase);
// The same target and phrase, to watch the host's match.
ModeLaunch watchLaunch(const std::string& target, const std::string& phrase);
ModeLaunch replayLaunch(const std::string& path);

// The program the loop hands over to once it has ended (after the match has closed its
// recording and left the network). Empty arguments: none.
void chooseNextProgram(const std::vector<std::string>& arguments, const std::string& input = {});
const std::vector<std::string>& nextProgram();
const std::string& nextProgramInput();
// Replaces this program by `duel` with the arguments, the input (when there is one) waiting on
// its standard input; returns only when it cannot.
void runProgram(const std::vector<std::string>& arguments, const std::string& input = {});
