// The child processes the tests start: a fresh program, with the arguments, environment,
// directory and standard error it was given, whatever the threads of the test program hold.
#include <gtest/gtest.h>

#include <pthread.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/support/program_run.h"
#include "tests/support/test_files.h"

namespace {

std::string contents(const std::filesystem::path& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

TEST(ProgramStart, TheProgramGetsItsArgumentsEnvironmentDirectoryAndErrorFile) {
    TemporaryWorkingDirectory folder;
    std::filesystem::path errors = folder.path() / "errors.txt";
    std::filesystem::create_directory(folder.path() / "inside");
    program_run::DuelProcess shell(
        program_run::Launch{"sh",
                            (folder.path() / "inside").string(),
                            {"-c", "echo \"$0 $DUEL_START_CHECK $(pwd)\" >&2", "argument"},
                            {"DUEL_START_CHECK=set", "PATH=/usr/bin:/bin"},
                            false,
                            errors.string()});
    ASSERT_TRUE(shell.started());
    EXPECT_EQ(shell.waitForExit(60), 0);
    EXPECT_EQ(contents(errors), "argument set " + (folder.path() / "inside").string() + "\n");
}

// A library whose thread holds its lock while the process forks, and whose fork handler the
// child then runs, as a sound mixer's lock is met by a forked child that plays the match.
pthread_mutex_t heldLock = PTHREAD_MUTEX_INITIALIZER;

TEST(ProgramStart, ALockHeldByAnotherThreadDoesNotStopTheChild) {
    pthread_atfork(nullptr, nullptr, [] { pthread_mutex_lock(&heldLock); });
    std::atomic<bool> held = false, done = false;
    std::thread holder([&] {
        pthread_mutex_lock(&heldLock);
        held = true;
        while (!done)
            std::this_thread::yield();
        pthread_mutex_unlock(&heldLock);
    });
    while (!held)
        std::this_thread::yield();

    program_run::DuelProcess child(program_run::Launch{"true", "/", {}, {}, true, {}});
    EXPECT_TRUE(child.started());
    EXPECT_EQ(child.waitForExit(60), 0) << "the child did not reach its program";
    done = true;
    holder.join();
}

} // namespace
