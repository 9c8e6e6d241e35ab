// The real duel program in child processes, each on a virtual X display of its own, for the
// tests of the network match: their standard error read back, keys given through xdotool,
// screens captured through xwd.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/testing_display.h"
#include "tests/support/program_run.h"

namespace net_program {

// 800 by 600, the size of the game's picture.
class VirtualDisplay {
  public:
    VirtualDisplay();
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    bool started() const { return number_ >= 0; }
    std::string name() const { return ":" + std::to_string(number_); }

  private:
    pid_t pid_ = -1;
    int number_ = -1;
};

class Program {
  public:
    // Starts ./duel with these arguments in the run directory on the display; env holds
    // NAME=VALUE settings added to the test's environment.
    Program(const VirtualDisplay& display, const std::vector<std::string>& arguments,
            const std::vector<std::string>& env = {});
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // The exit code once ended (128 + signal when killed), or -1 if it still runs then.
    int waitForExit(int seconds);
    void signal(int number);
    // Standard error so far.
    std::string errors() const;
    // Waits until standard error holds the text; false after the time.
    bool waitForError(const std::string& text, double seconds) const;
    // xdotool's key, keydown or keyup on the program's display.
    void key(const std::string& action, const std::string& name) const;
    // The display's picture.
    display_testing::Frame screen() const;

  private:
    std::string display_;
    std::string errorPath_;
    program_run::DuelProcess process_;
};

// The figures the network match prints as it ends, by name (steps, confirmed, compared, ...).
std::map<std::string, uint64_t> figures(const std::string& errors);

// A UDP port on 127.0.0.1 that nothing holds right now.
uint16_t freePort();

} // namespace net_program
