// Work done in a child process forked from this one, so that it leaves this process as it
// was: the child's result, a plain value, comes back through a pipe.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <type_traits>

// What work returned in the child, or a value-initialised T when the child did not report.
template <class T, class Work> T resultInChild(Work&& work) {
    static_assert(std::is_trivially_copyable_v<T>, "the result crosses the pipe as bytes");
    int channel[2];
    if (pipe(channel) != 0)
        return {};
    pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        T result = work();
        bool sent = write(channel[1], &result, sizeof result) == sizeof result;
        _exit(sent ? 0 : 1);
    }
    close(channel[1]);
    T result{};
    if (child > 0 && read(channel[0], &result, sizeof result) != sizeof result)
        result = T{};
    close(channel[0]);
    if (child > 0)
        waitpid(child, nullptr, 0);
    return result;
}
