/*
 * Opens the file named by the test switch and appends a line per digest; without a file, both note
 * methods return at once. noteConfirmed passes its steps through note, and both share next_, the
 * lowest step still accepted.
 */
#include "net/match/digest_log.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>

#include "net/match/test_switches.h"

DigestLog::DigestLog() {
    const std::string& path = networkTestSwitches().digestLog;
    if (path.empty())
        return;
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0)
        file_ = fdopen(fd, "a");
    // Once fdopen succeeds the stream owns the descriptor, and fclose closes it; only after a
    // failure is it closed here.
    if (fd >= 0 && !file_)
        close(fd);
    if (!file_)
        std::fprintf(stderr, "duel: the digest log '%s' cannot be written\n", path.c_str());
}

DigestLog::~DigestLog() {
    if (file_)
        std::fclose(file_);
}

void DigestLog::note(uint32_t step, uint64_t digest) {
    // Dropping steps below next_ keeps the lines in step order and without repeats.
    if (!file_ || step < next_)
        return;
    next_ = step + 1;
    auto now = std::chrono::system_clock::now().time_since_epoch();
    std::fprintf(file_, "%u %016llx %lld\n", step, static_cast<unsigned long long>(digest),
                 static_cast<long long>(
                     std::chrono::duration_cast<std::chrono::milliseconds>(now).count()));
    // Flushed after each line, so that another process can read it while the match runs.
    std::fflush(file_);
}

void DigestLog::noteConfirmed(const RollbackSession& session) {
    if (!file_)
        return;
    for (uint32_t step = next_; step < session.confirmedSteps(); ++step)
        if (std::optional<uint64_t> digest = session.confirmedDigest(step))
            note(step, *digest);
}
