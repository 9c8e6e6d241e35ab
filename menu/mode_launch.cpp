#include "menu/mode_launch.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

std::vector<std::string> chosenNext;

} // namespace

ModeLaunch titleLaunch() {
    return {{"--menu"}, ""};
}

ModeLaunch localLaunch() {
    return {{"--menu", "--local"}, "local"};
}

ModeLaunch computerLaunch(const std::string& computerTanks, const std::string& level) {
    return {{"--menu", "--bot=" + computerTanks, "--bot-level", level}, "computer-" + level};
}

ModeLaunch hostLaunch(unsigned port) {
    return {{"--menu", "--host", std::to_string(port)}, ""};
}

ModeLaunch joinLaunch(const std::string& address, unsigned port) {
    return {{"--menu", "--join", address + ":" + std::to_string(port)}, ""};
}

ModeLaunch replayLaunch(const std::string& path) {
    return {{"--menu", "--replay", path}, ""};
}

void chooseNextProgram(const std::vector<std::string>& arguments) {
    chosenNext = arguments;
}

const std::vector<std::string>& nextProgram() {
    return chosenNext;
}

void runProgram(const std::vector<std::string>& arguments) {
    std::vector<std::string> words = {"duel"};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    std::fflush(nullptr);
    execv("/proc/self/exe", argv.data());
    std::fprintf(stderr, "duel: cannot start the chosen mode: %s\n", std::strerror(errno));
}
