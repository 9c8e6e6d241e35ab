#include "tests/support/program_run.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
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

DuelProcess::DuelProcess(bool quietErrors) {
    pid_ = fork();
    if (pid_ == 0) {
        if (quietErrors)
            std::freopen("/dev/null", "w", stderr);
        if (chdir(DUEL_RUN_DIR) == 0)
            execl("./duel", "duel", static_cast<char*>(nullptr));
        _exit(127);
    }
}

DuelProcess::DuelProcess(const std::vector<std::string>& arguments, const std::string& errorFile) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>("duel"));
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_ = fork();
    if (pid_ == 0) {
        std::freopen(errorFile.c_str(), "w", stderr);
        if (chdir(DUEL_RUN_DIR) == 0)
            execv("./duel", argv.data());
        _exit(127);
    }
}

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

} // namespace program_run
