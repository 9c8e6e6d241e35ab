/*
 * Runs ffmpeg as a child process that reads raw pictures from a pipe and sound from a file. The
 * calls go reserve, start, writeFrame for each picture, then finish; output and temporary, set by
 * reserve, are used by the later ones. ffmpeg writes to the temporary file, and finish renames it
 * over the output only after ffmpeg ends with success. On failure there or on destruction, abandon
 * stops the child and deletes the temporary file.
 */
#include "replay/video_encoder.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>

extern char** environ;

namespace {

// A dot in a folder name is not an extension: a.b/clip gives an empty string.
std::string extensionOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return "";
    std::string extension = path.substr(dot);
    for (char& c : extension)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return extension;
}

// The format is named with -f because the temporary file's .part- ending tells ffmpeg nothing.
const std::vector<std::string> H264_AAC = {"-c:v",      "libx264",    "-preset", "veryfast", "-crf",
                                           "20",        "-c:a",       "aac",     "-b:a",     "160k",
                                           "-movflags", "+faststart", "-f",      "mp4"};
const std::vector<std::string> VP9_OPUS = {
    "-c:v", "libvpx-vp9", "-deadline", "realtime", "-cpu-used", "8",       "-row-mt", "1",
    "-b:v", "0",          "-crf",      "32",       "-c:a",      "libopus", "-b:a",    "128k"};

std::string text(int value) {
    return std::to_string(value);
}

} // namespace

bool codecArgumentsFor(const std::string& output, std::vector<std::string>& arguments) {
    std::string extension = extensionOf(output);
    if (extension == ".mp4") {
        arguments = H264_AAC;
    } else if (extension == ".webm" || extension == ".mkv") {
        arguments = VP9_OPUS;
        arguments.insert(arguments.end(), {"-f", extension == ".webm" ? "webm" : "matroska"});
    } else {
        return false;
    }
    return true;
}

VideoEncoder::~VideoEncoder() {
    abandon();
}

bool VideoEncoder::reserve(const std::string& path, std::string& error) {
    output = path;
    struct stat status = {};
    if (stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) {
        error = "'" + path + "' is not a file that can be replaced";
        return false;
    }
    // Beside the output, so the rename in finish stays within one file system; the process id
    // keeps two exports running at once apart.
    temporary = path + ".part-" + std::to_string(getpid());
    // O_EXCL refuses a file that is already there. The name is cleared on failure so that abandon
    // does not delete a file this object did not make.
    int file = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (file < 0) {
        error = "cannot write '" + path + "': " + std::strerror(errno);
        temporary.clear();
        return false;
    }
    close(file);
    return true;
}

bool VideoEncoder::start(const VideoShape& shape, const std::string& audioPath,
                         std::string& error) {
    std::vector<std::string> codecs;
    if (!codecArgumentsFor(output, codecs)) {
        error = "'" + output + "' does not end in .mp4, .webm or .mkv";
        return false;
    }
    std::string w = text(shape.width), h = text(shape.height);
    // The picture is scaled to fit and centred between bars: 800 by 600 into 1920 by 1080 becomes
    // 1440 by 1080 with 240 columns on each side.
    std::vector<std::string> arguments = {
        "ffmpeg",
        "-hide_banner",
        "-loglevel",
        "error",
        "-f",
        "rawvideo",
        "-pix_fmt",
        "rgb24",
        "-s",
        text(shape.pictureWidth) + "x" + text(shape.pictureHeight),
        "-r",
        text(shape.frameRate),
        "-i",
        "pipe:0",
        "-f",
        "s16le",
        "-ar",
        text(shape.audioRate),
        "-ac",
        "2",
        "-i",
        audioPath,
        "-map",
        "0:v",
        "-map",
        "1:a",
        "-vf",
        "scale=" + w + ":" + h + ":force_original_aspect_ratio=decrease,pad=" + w + ":" + h +
            ":(ow-iw)/2:(oh-ih)/2,format=yuv420p"};
    arguments.insert(arguments.end(), codecs.begin(), codecs.end());
    // reserve has already made the file, so ffmpeg needs -y to write over it.
    arguments.insert(arguments.end(), {"-y", temporary});
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    int ends[2];
    // Close-on-exec keeps the writing end out of ffmpeg, which would otherwise never see its input
    // end.
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        error = std::string("cannot make a pipe: ") + std::strerror(errno);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[0], 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // A group of its own: the terminal's Ctrl+C reaches the export, which then stops it.
    posix_spawnattr_setpgroup(&attributes, 0);
    // Ignored signals stay ignored across a spawn, so these are set back to their defaults for
    // ffmpeg.
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGTERM);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF);
    int spawned = posix_spawnp(&encoder, "ffmpeg", &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    // Only ffmpeg should hold the reading end, so that its death breaks the pipe instead of
    // leaving a write blocked.
    close(ends[0]);
    if (spawned != 0) {
        close(ends[1]);
        encoder = -1;
        error = std::string("cannot start ffmpeg: ") + std::strerror(spawned);
        return false;
    }
    pipe = ends[1];
    return true;
}

bool VideoEncoder::writeFrame(const uint8_t* rgb, size_t bytes) {
    while (bytes > 0 && pipe >= 0) {
        ssize_t written = write(pipe, rgb, bytes);
        if (written < 0)
            return false; // the encoder stopped, or an interrupt
        rgb += written;
        bytes -= size_t(written);
    }
    return pipe >= 0;
}

bool VideoEncoder::finish(std::string& error) {
    // Closing the pipe is what tells ffmpeg the pictures are over; waiting first would leave both
    // sides waiting.
    if (pipe >= 0)
        close(pipe);
    pipe = -1;
    int status = 0;
    while (encoder > 0 && waitpid(encoder, &status, 0) < 0 && errno == EINTR) {
    }
    // Already reaped, so abandon must not signal this id.
    encoder = -1;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        error = "ffmpeg could not write '" + output + "' (see its message above)";
        abandon();
        return false;
    }
    if (std::rename(temporary.c_str(), output.c_str()) != 0) {
        error = "cannot write '" + output + "': " + std::strerror(errno);
        abandon();
        return false;
    }
    temporary.clear();
    return true;
}

void VideoEncoder::abandon() {
    if (pipe >= 0)
        close(pipe);
    pipe = -1;
    if (encoder > 0) {
        // Killed and reaped before the unlink, so the child is no longer writing the file.
        kill(encoder, SIGKILL);
        while (waitpid(encoder, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    encoder = -1;
    if (!temporary.empty())
        unlink(temporary.c_str());
    temporary.clear();
}
