/*
 * Runs the video export as a child process and follows it through a pipe on its standard error.
 * start() spawns the child and sets Running. From then on poll() has to be called regularly:
 * readErrors() cuts the output into lines, takeLine() draws the percentage or the reason from
 * them, and ended() settles the state once the child has been waited for. The pipe and the process
 * id are held only while the state is Running.
 */
#include "menu/video_export_job.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

extern char** environ;

namespace {

constexpr size_t LONGEST_LINE = 4096;

// Three decimals hold a 25 ms step exactly.
std::string secondsText(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", seconds);
    return text;
}

std::string minutesText(double seconds) {
    long whole = static_cast<long>(seconds);
    char text[32];
    std::snprintf(text, sizeof text, "%ldm%02lds", whole / 60, whole % 60);
    return text;
}

} // namespace

VideoExportJob::~VideoExportJob() {
    if (errors_ >= 0)
        close(errors_);
}

bool VideoExportJob::start(const std::string& recording, const std::string& output,
                           double fromSeconds, double toSeconds) {
    if (state_ == State::Running)
        return false;
    output_ = output;
    reason_.clear();
    pending_.clear();
    percent_ = 0;
    // Set ahead, so that every early return below leaves the job failed; only a child that has
    // started changes it to Running.
    state_ = State::Failed;
    int ends[2];
    // Close-on-exec keeps both pipe ends out of the child; the copy that dup2 makes on its
    // standard error does not carry the flag and stays open.
    if (pipe2(ends, O_CLOEXEC) != 0) {
        reason_ = std::strerror(errno);
        return false;
    }
    std::vector<std::string> words = {"duel", "--export-video", recording,
                                      output, "--from",         secondsText(fromSeconds)};
    if (toSeconds >= 0)
        words.insert(words.end(), {"--to", secondsText(toSeconds)});
    // argv points into the strings of words, so words must be complete before this and stay
    // unchanged until the spawn.
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDERR_FILENO);
    pid_t child = -1;
    int failed = posix_spawn(&child, program_.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The child has its own copy. Kept open here, this one would stop the pipe from ever reading
    // as ended and cost a descriptor for each export.
    close(ends[1]);
    if (failed != 0) {
        close(ends[0]);
        // posix_spawn returns the error number itself and need not set errno.
        reason_ = std::strerror(failed);
        return false;
    }
    // poll() runs once a frame and must not block on a silent child. The flag is on the reading
    // end alone, so the child's writes are not affected.
    fcntl(ends[0], F_SETFL, fcntl(ends[0], F_GETFL) | O_NONBLOCK);
    errors_ = ends[0];
    child_ = child;
    state_ = State::Running;
    return true;
}

void VideoExportJob::takeLine(const std::string& line) {
    std::fprintf(stderr, "%s\n", line.c_str());
    // The progress lines: "[###...]  40%  0:05 left".
    size_t percent = line.find('%');
    if (!line.empty() && line[0] == '[' && percent != std::string::npos) {
        // Walks back from the percent sign over the digits before it, giving "40" in the line
        // above.
        size_t digits = percent;
        while (digits > 0 && line[digits - 1] >= '0' && line[digits - 1] <= '9')
            --digits;
        if (digits < percent)
            percent_ = std::stoi(line.substr(digits, percent - digits));
        return;
    }
    const std::string prefix = "duel: ";
    // A later message replaces an earlier one, so the last is left as the reason if the export
    // fails.
    if (line.rfind(prefix, 0) == 0)
        reason_ = line.substr(prefix.size());
}

void VideoExportJob::ended(int status) {
    child_ = -1;
    close(errors_);
    errors_ = -1;
    // A last line without a line break is still in pending_ and may hold the reason, so it is
    // taken before the outcome is settled.
    if (!pending_.empty())
        takeLine(pending_);
    pending_.clear();
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
        state_ = State::Written;
        percent_ = 100;
        return;
    }
    state_ = State::Failed;
    if (reason_.empty())
        reason_ = "the export ended with status " + std::to_string(status);
}

void VideoExportJob::readErrors() {
    char buffer[1024];
    for (;;) {
        ssize_t got = read(errors_, buffer, sizeof buffer);
        // Nothing to read for now, the end of the pipe or an error. An unfinished line waits in
        // pending_ for the next call.
        if (got <= 0)
            return;
        for (ssize_t i = 0; i < got; ++i) {
            // The terminal's bar is redrawn after a carriage return; either ends a line here.
            if (buffer[i] == '\n' || buffer[i] == '\r') {
                if (!pending_.empty())
                    takeLine(pending_);
                pending_.clear();
            } else if (pending_.size() < LONGEST_LINE) {
                pending_ += buffer[i];
            }
        }
    }
}

void VideoExportJob::poll() {
    if (state_ != State::Running)
        return;
    readErrors();
    int status = 0;
    // With WNOHANG this gives 0 while the child still runs. Once it gives the id, the child is
    // gone and the id must not be used again.
    if (waitpid(child_, &status, WNOHANG) != child_)
        return;
    // What it wrote just before it ended.
    readErrors();
    ended(status);
}

std::string videoFileName(const std::string& recordingName, double fromSeconds, double toSeconds,
                          bool whole) {
    std::string stem = std::filesystem::path(recordingName).stem().string();
    if (stem.empty())
        stem = "duel";
    // Whole seconds only, so two parts that differ by fractions can share a name; freeVideoPath()
    // then tells them apart.
    if (!whole)
        stem += "_" + minutesText(fromSeconds) + "-" + minutesText(toSeconds);
    return stem + ".mp4";
}

std::string freeVideoPath(const std::string& folder, const std::string& name) {
    std::filesystem::path path = std::filesystem::path(folder) / name;
    std::string stem = path.stem().string();
    std::error_code error;
    // Each try adds its number to the first stem, giving "name-2" and then "name-3", not
    // "name-2-3".
    for (int again = 2; std::filesystem::exists(path, error) && again < 1000; ++again)
        path = std::filesystem::path(folder) / (stem + "-" + std::to_string(again) + ".mp4");
    return path.string();
}
