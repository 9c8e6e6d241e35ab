#include "tests/support/program_run.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace program_run {

std::string output(const std::string& command) {
    std::string text;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        while (size_t read = fread(buffer, 1, sizeof buffer, pipe))
            text.append(buffer, read);
        pclose(pipe);
    }
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text;
}

DuelProcess::DuelProcess(bool quietErrors)
    : DuelProcess(Launch{"./duel", DUEL_RUN_DIR, {}, {}, quietErrors, {}}) {}

DuelProcess::DuelProcess(const Launch& launch) {
    std::vector<char*> argv = {const_cast<char*>(launch.program.c_str())};
    for (const std::string& argument : launch.arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_ = fork();
    if (pid_ == 0) {
        if (!launch.errorFile.empty())
            std::freopen(launch.errorFile.c_str(), "w", stderr);
        else if (launch.quietErrors)
            std::freopen("/dev/null", "w", stderr);
        for (const std::string& variable : launch.environment)
            putenv(const_cast<char*>(variable.c_str()));
        if (chdir(launch.directory.c_str()) == 0)
            execv(launch.program.c_str(), argv.data());
        _exit(127);
    }
}

DuelProcess::DuelProcess(const std::vector<std::string>& arguments, const std::string& errorFile)
    : DuelProcess(Launch{"./duel", DUEL_RUN_DIR, arguments, {}, false, errorFile}) {}

DuelProcess::~DuelProcess() {
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
}

int DuelProcess::waitForExit(int seconds) {
    constexpr int POLLS_PER_SECOND = 20;
    for (int attempt = 0; pid_ > 0 && attempt < seconds * POLLS_PER_SECOND; ++attempt) {
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1000 / POLLS_PER_SECOND));
    }
    return -1;
}

void DuelProcess::signal(int number) {
    if (pid_ > 0)
        kill(pid_, number);
}

} // namespace program_run
