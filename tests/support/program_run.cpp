/*
 * Starts other programs for a test, either through a shell whose output is collected or directly
 * with posix_spawn. start() turns a Launch into argument and environment arrays and a list of
 * actions for the child, then spawns it. DuelProcess owns one such child: its constructors all
 * lead to start(), waitForExit() collects the exit status and the destructor kills and collects a
 * child that is left. A positive pid_ means a child that has not been collected yet, and every
 * method checks it first.
 */
#include "tests/support/program_run.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace program_run {

// The command's exit status is dropped and its standard error is not read. An empty result can
// mean no output or a pipe that could not be opened.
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

namespace {

// This process's environment with the launch's variables put in, each replacing one of its
// name.
std::vector<std::string> environmentWith(const std::vector<std::string>& added) {
    std::vector<std::string> environment;
    for (char** variable = environ; *variable; ++variable) {
        std::string entry = *variable;
        // The name keeps its equals sign, so an added PATHS=x does not replace PATH=/bin.
        std::string name = entry.substr(0, entry.find('=') + 1);
        bool replaced = false;
        for (const std::string& other : added)
            replaced = replaced || other.compare(0, name.size(), name) == 0;
        if (!replaced)
            environment.push_back(entry);
    }
    environment.insert(environment.end(), added.begin(), added.end());
    return environment;
}

// The list points into `texts`, which must stay alive and unchanged while it is used. The closing
// null marks the end for posix_spawn.
std::vector<char*> pointers(std::vector<std::string>& texts) {
    std::vector<char*> list;
    for (std::string& text : texts)
        list.push_back(text.data());
    list.push_back(nullptr);
    return list;
}

} // namespace

pid_t start(const Launch& launch, bool ownProcessGroup) {
    std::vector<std::string> arguments = {launch.program};
    arguments.insert(arguments.end(), launch.arguments.begin(), launch.arguments.end());
    std::vector<std::string> environment = environmentWith(launch.environment);
    std::vector<char*> argv = pointers(arguments);
    std::vector<char*> envp = pointers(environment);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // errorFile wins over quietErrors; with neither, the child shares this process's standard
    // error.
    std::string errors = !launch.errorFile.empty() ? launch.errorFile
                         : launch.quietErrors      ? "/dev/null"
                                                   : "";
    // File actions run in the order they are added. Opening comes before the change of directory,
    // so a relative errorFile is resolved from this process's directory, while a relative program
    // path such as ./duel is resolved from launch.directory.
    if (!errors.empty())
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errors.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (!launch.directory.empty())
        posix_spawn_file_actions_addchdir_np(&actions, launch.directory.c_str());
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    if (ownProcessGroup) {
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
        // Group 0 makes the child's own pid the id of its new group.
        posix_spawnattr_setpgroup(&attributes, 0);
    }
    pid_t pid = -1;
    bool searched = launch.program.find('/') == std::string::npos;
    int failed = (searched ? posix_spawnp : posix_spawn)(&pid, launch.program.c_str(), &actions,
                                                         &attributes, argv.data(), envp.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns an error number, and pid is not to be relied on after a failure.
    return failed ? -1 : pid;
}

DuelProcess::DuelProcess(bool quietErrors)
    : DuelProcess(Launch{"./duel", DUEL_RUN_DIR, {}, {}, quietErrors, {}}) {}

DuelProcess::DuelProcess(const Launch& launch) : pid_(start(launch)) {}

DuelProcess::DuelProcess(const std::vector<std::string>& arguments, const std::string& errorFile)
    : DuelProcess(Launch{"./duel", DUEL_RUN_DIR, arguments, {}, false, errorFile}) {}

DuelProcess::~DuelProcess() {
    if (pid_ > 0) {
        // SIGKILL cannot be caught, and the wait that follows keeps the child from staying behind
        // as a zombie.
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
}

int DuelProcess::waitForExit(int seconds) {
    constexpr int POLLS_PER_SECOND = 20;
    // Checks every 50 ms, so 3 seconds make 60 attempts. With 0 seconds it returns -1 without
    // checking.
    for (int attempt = 0; pid_ > 0 && attempt < seconds * POLLS_PER_SECOND; ++attempt) {
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            // Once collected, the pid may be given to another process. Clearing it keeps signal()
            // and the destructor from hitting that one; started() is false from here on.
            pid_ = -1;
            // A child ended by SIGKILL (9) gives 137.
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
