// The real duel program as a child process started in the run directory, and shell commands
// whose output a test reads (xdotool, xprop).
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace program_run {

// Runs a shell command and returns what it printed, without the last line breaks.
std::string output(const std::string& command);

// A program to start: its path, the directory it starts in, its arguments and the variables
// added to the environment (NAME=value); its standard error discarded, or written to a file.
struct Launch {
    std::string program;
    std::string directory;
    std::vector<std::string> arguments;
    std::vector<std::string> environment;
    bool quietErrors = false;
    std::string errorFile;
};

// Starts the program and returns its process id, or -1 when it could not be started. The child
// runs none of this process's code before the program: what it needs is made here, and
// posix_spawn only opens standard error, changes directory and executes in it, so a lock that
// another thread of this process (a sound mixer, a renderer) held at that moment cannot stop
// it. A program named without a slash is looked for on PATH. In a process group of its own,
// the group can be killed at once.
pid_t start(const Launch& launch, bool ownProcessGroup = false);

class DuelProcess {
  public:
    // Starts ./duel in the run directory; with quietErrors its standard error is discarded.
    explicit DuelProcess(bool quietErrors);
    explicit DuelProcess(const Launch& launch);
    // Starts ./duel with these arguments, its standard error going to errorFile.
    DuelProcess(const std::vector<std::string>& arguments, const std::string& errorFile);
    ~DuelProcess();
    DuelProcess(const DuelProcess&) = delete;
    DuelProcess& operator=(const DuelProcess&) = delete;

    bool started() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }

    // The exit code once the program has ended (128 + signal when killed), or -1 if it still
    // runs after the given time; it is then killed when this object goes.
    int waitForExit(int seconds);
    void signal(int number);

  private:
    pid_t pid_ = -1;
};

} // namespace program_run
