/*
 * Runs duel in child processes on virtual X servers and watches them through their standard error,
 * xdotool and screen dumps. A VirtualDisplay has to be started before a Program uses it and must
 * outlive it, because the Program keeps only the display's name. Standard error goes to a
 * temporary file that is read again in full at each query, so it can be searched while the program
 * runs and after it has ended. The text from errors() is what figures() takes apart.
 */
#include "tests/support/net_program.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace net_program {

namespace {

constexpr int SCREEN_WIDTH = 800;
constexpr int SCREEN_HEIGHT = 600;

std::string readFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// A new empty file for a program's standard error.
std::string errorFilePath() {
    char pattern[] = "/tmp/duel-net-errorsXXXXXX";
    int errors = mkstemp(pattern);
    // Only the name is needed from here on, so the descriptor mkstemp opened is closed at once.
    if (errors >= 0)
        close(errors);
    return pattern;
}

// The program's display and a silent sound device, then the test's own settings.
std::vector<std::string> withDisplay(const std::string& display,
                                     const std::vector<std::string>& env) {
    std::vector<std::string> environment = {"DISPLAY=" + display, "ALSOFT_DRIVERS=null"};
    environment.insert(environment.end(), env.begin(), env.end());
    return environment;
}

} // namespace

VirtualDisplay::VirtualDisplay() {
    int fds[2];
    if (pipe(fds) != 0)
        return;
    // Only the reading end closes on exec; the server must inherit the writing end, whose number
    // it gets after -displayfd.
    fcntl(fds[0], F_SETFD, FD_CLOEXEC);
    std::string size = std::to_string(SCREEN_WIDTH) + "x" + std::to_string(SCREEN_HEIGHT) + "x24";
    pid_ = program_run::start(program_run::Launch{
        "Xvfb",
        "",
        {"-displayfd", std::to_string(fds[1]), "-screen", "0", size, "-nolisten", "tcp"},
        {},
        true,
        {}});
    // With this copy left open, the read below would never see end of file if the server died
    // without writing.
    close(fds[1]);
    char text[16] = {};
    ssize_t read = 0;
    // The server writes its display number once it is ready, so this read is also the wait for it.
    // A pipe may deliver the text in pieces, hence the loop up to the newline; at most 15 bytes
    // are taken, which leaves the final zero in place.
    for (size_t at = 0; at < sizeof text - 1; at += static_cast<size_t>(read)) {
        read = ::read(fds[0], text + at, sizeof text - 1 - at);
        if (read <= 0 || text[at + static_cast<size_t>(read) - 1] == '\n')
            break;
    }
    close(fds[0]);
    // Without a digit number_ stays -1 and started() is false.
    if (text[0] >= '0' && text[0] <= '9')
        number_ = std::atoi(text);
}

VirtualDisplay::~VirtualDisplay() {
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        // Collects the ended server, so that no zombie process is left behind.
        waitpid(pid_, nullptr, 0);
    }
}

// The launch uses display_ and errorPath_, so both must stay declared before process_.
Program::Program(const VirtualDisplay& display, const std::vector<std::string>& arguments,
                 const std::vector<std::string>& env)
    : display_(display.name()), errorPath_(errorFilePath()),
      process_(program_run::Launch{"./duel", DUEL_RUN_DIR, arguments, withDisplay(display_, env),
                                   false, errorPath_}) {}

Program::~Program() {
    unlink(errorPath_.c_str());
}

int Program::waitForExit(int seconds) {
    return process_.waitForExit(seconds);
}

void Program::signal(int number) {
    process_.signal(number);
}

std::string Program::errors() const {
    return readFile(errorPath_);
}

bool Program::waitForError(const std::string& text, double seconds) const {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        if (errors().find(text) != std::string::npos)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // A last look catches text that came during the final sleep, and gives a wait of 0 seconds one
    // check.
    return errors().find(text) != std::string::npos;
}

void Program::key(const std::string& action, const std::string& name) const {
    std::string command = "DISPLAY=" + display_ + " timeout 10 xdotool " + action + " " + name;
    if (std::system(command.c_str()) != 0)
        std::fprintf(stderr, "xdotool %s %s failed\n", action.c_str(), name.c_str());
}

display_testing::Frame Program::screen() const {
    display_testing::Frame frame;
    std::string command =
        "timeout 10 xwd -root -display " + display_ + " | convert xwd:- -depth 8 rgb:-";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return frame;
    frame.rgb.resize(static_cast<size_t>(SCREEN_WIDTH) * SCREEN_HEIGHT * 3);
    // A full picture is 800 * 600 * 3 = 1440000 bytes. A shorter one is dropped whole, with width
    // and height left as they were, so a caller never gets half a screen.
    if (std::fread(frame.rgb.data(), 1, frame.rgb.size(), pipe) == frame.rgb.size()) {
        frame.width = SCREEN_WIDTH;
        frame.height = SCREEN_HEIGHT;
    } else {
        frame.rgb.clear();
    }
    pclose(pipe);
    return frame;
}

std::map<std::string, uint64_t> figures(const std::string& errors) {
    std::map<std::string, uint64_t> values;
    // Searches from the end, so the last report counts if there are several.
    size_t at = errors.rfind("network figures:");
    if (at == std::string::npos)
        return values;
    // 16 is the length of "network figures:". From "network figures: steps 900 confirmed 890" the
    // loop stores steps = 900 and confirmed = 890, and it stops at the first pair whose second
    // word is not a number.
    std::istringstream line(errors.substr(at + 16, errors.find('\n', at) - at - 16));
    std::string name;
    uint64_t value = 0;
    while (line >> name >> value)
        values[name] = value;
    return values;
}

uint16_t freePort() {
    int fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    uint16_t port = 0;
    // Binding to port 0 lets the system choose a free port, which getsockname reads back. The
    // socket is closed before returning, so nothing reserves the port; 0 means that a call failed.
    if (fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&address), size) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0)
        port = ntohs(address.sin_port);
    if (fd >= 0)
        close(fd);
    return port;
}

} // namespace net_program
