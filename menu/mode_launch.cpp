/*
 * Describes modes as command lines and replaces the running process with the chosen one. The
 * launch functions only build a ModeLaunch; chooseNextProgram keeps arguments and input until they
 * are fetched for runProgram.
 */
#include "menu/mode_launch.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

std::vector<std::string> chosenNext;
std::string chosenInput;

// The input put into a pipe that becomes the standard input. It is far shorter than a pipe
// holds, so the writing never waits for a reader.
bool feedStandardInput(const std::string& input) {
    int ends[2];
    if (pipe(ends) != 0)
        return false;
    const bool written = write(ends[1], input.data(), input.size()) == ssize_t(input.size());
    // With the writing end closed, the reader meets the end of input after the phrase.
    close(ends[1]);
    const bool moved = written && dup2(ends[0], STDIN_FILENO) == STDIN_FILENO;
    close(ends[0]);
    return moved;
}

} // namespace

ModeLaunch titleLaunch() {
    return {{"--menu"}, "", ""};
}

ModeLaunch localLaunch() {
    return {{"--menu", "--local"}, "local", ""};
}

ModeLaunch computerLaunch(const std::string& computerTanks, const std::string& level) {
    // The second part names the recording, as "computer-hard"; modeTitle takes it apart again.
    return {{"--menu", "--bot=" + computerTanks, "--bot-level", level}, "computer-" + level, ""};
}

ModeLaunch hostLaunch(unsigned port, bool protect) {
    ModeLaunch launch{{"--menu", "--host", std::to_string(port)}, "host", ""};
    if (!protect)
        launch.arguments.push_back("--unprotected");
    return launch;
}

ModeLaunch joinLaunch(const std::string& target, const std::string& phrase) {
    ModeLaunch launch{{"--menu", "--join", target}, "join", ""};
    if (!phrase.empty()) {
        launch.arguments.insert(launch.arguments.end(), {"--secret", "-"});
        launch.input = phrase + "\n";
    }
    return launch;
}

ModeLaunch watchLaunch(const std::string& target, const std::string& phrase) {
    ModeLaunch launch = joinLaunch(target, phrase);
    // Relies on joinLaunch placing "--join" second.
    launch.arguments[1] = "--watch";
    return launch;
}

ModeLaunch replayLaunch(const std::string& path) {
    return {{"--menu", "--replay", path}, "", ""};
}

void chooseNextProgram(const std::vector<std::string>& arguments, const std::string& input) {
    chosenNext = arguments;
    chosenInput = input;
}

const std::vector<std::string>& nextProgram() {
    return chosenNext;
}

const std::string& nextProgramInput() {
    return chosenInput;
}

void runProgram(const std::vector<std::string>& arguments, const std::string& input) {
    // Done before execv, because the new program inherits the standard input.
    if (!input.empty() && !feedStandardInput(input)) {
        std::fprintf(stderr, "duel: cannot hand the pass phrase to the chosen mode: %s\n",
                     std::strerror(errno));
        return;
    }
    std::vector<std::string> words = {"duel"};
    words.insert(words.end(), arguments.begin(), arguments.end());
    // Holds pointers into words, which must not change from here on; execv needs the closing null.
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    // execv discards unwritten stdio buffers, so they are flushed first.
    std::fflush(nullptr);
    execv("/proc/self/exe", argv.data());
    std::fprintf(stderr, "duel: cannot start the chosen mode: %s\n", std::strerror(errno));
}
