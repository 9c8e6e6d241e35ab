/*
 * Keeps one small text file per host address and port, with a match's seed in decimal digits and a
 * line break. The constructor only forms the path; with an empty path_, read() answers nothing and
 * write() and remove() do nothing. The file's modification time is the ticket's age, so each
 * successful write() also renews it. File errors are not reported to the caller.
 */
#include "net/match/rejoin_ticket.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <ctime>

namespace {

bool absolute(const char* path) {
    return path && path[0] == '/';
}

// Turning away '/' keeps the address from leading into another folder once it is part of the file
// name. An IPv6 address has ':' and so gets no ticket.
bool plainName(const std::string& text) {
    if (text.empty() || text.size() > 253 || text[0] == '.')
        return false;
    for (char c : text)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '.' || c == '-'))
            return false;
    return true;
}

// The folder and its parents, private to the user where this makes them.
void makeFolders(const std::string& path) {
    // The search starts at 1 to skip the root's slash: /a/b/c makes /a and /a/b here and /a/b/c
    // after the loop. Errors are ignored because mkdir also fails for a folder that exists.
    for (size_t slash = path.find('/', 1); slash != std::string::npos;
         slash = path.find('/', slash + 1))
        mkdir(path.substr(0, slash).c_str(), 0700);
    mkdir(path.c_str(), 0700);
}

} // namespace

std::string ticketFolder() {
    const char* state = std::getenv("XDG_STATE_HOME");
    if (absolute(state))
        return std::string(state) + "/duel";
    const char* home = std::getenv("HOME");
    if (absolute(home))
        return std::string(home) + "/.local/state/duel";
    return {};
}

RejoinTicket::RejoinTicket(const std::string& folder, const std::string& address, uint16_t port) {
    if (!folder.empty() && plainName(address))
        path_ = folder + "/rejoin-" + address + "-" + std::to_string(port);
}

std::optional<uint32_t> RejoinTicket::read() const {
    if (path_.empty())
        return std::nullopt;
    // O_NONBLOCK keeps the open from waiting if a pipe stands at this path; the S_ISREG check then
    // turns it away.
    int fd = open(path_.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return std::nullopt;
    struct stat about {};
    char text[16] = {};
    ssize_t size = -1;
    if (fstat(fd, &about) == 0 && S_ISREG(about.st_mode) && about.st_size < 16)
        size = ::read(fd, text, sizeof text - 1);
    close(fd);
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    double age = difftime(now.tv_sec, about.st_mtim.tv_sec);
    // An age of 60 s gives 60000 and is still taken, 61 s is not; a file time in the future is
    // turned away too.
    if (size <= 0 || age < 0 || age * 1000 > TICKET_MS)
        return std::nullopt;
    uint32_t seed = 0;
    auto [end, problem] = std::from_chars(text, text + size, seed);
    if (problem != std::errc() || (end != text + size && *end != '\n'))
        return std::nullopt;
    return seed;
}

void RejoinTicket::write(uint32_t seed) const {
    if (path_.empty())
        return;
    makeFolders(path_.substr(0, path_.rfind('/')));
    int fd = open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK,
                  0600);
    if (fd < 0)
        return;
    struct stat about {};
    if (fstat(fd, &about) == 0 && S_ISREG(about.st_mode)) {
        std::string text = std::to_string(seed) + "\n";
        ssize_t written = ::write(fd, text.data(), text.size());
        (void)written;
    }
    close(fd);
}

void RejoinTicket::remove() const {
    if (!path_.empty())
        unlink(path_.c_str());
}
