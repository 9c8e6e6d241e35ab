/*
 * Runs the program's video export through the shell and inspects the result with ffprobe and
 * ffmpeg. Paths and extra arguments pass through shellQuoted() before they join a command line.
 * exportVideo() hands back exit code and error text, which a test can check before probing or
 * decoding the file.
 */
#include "tests/support/export_run.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/support/program_run.h"

namespace export_run {

namespace {

// Closes the quotes around each single quote and escapes it: it's becomes 'it'\''s'.
std::string shellQuoted(const std::string& text) {
    std::string out = "'";
    for (char c : text)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

} // namespace

Result exportVideo(const std::string& recording, const std::string& output,
                   const std::vector<std::string>& more) {
    static int runs = 0;
    // Process id and counter keep the names apart between processes and between calls.
    std::string errors =
        (std::filesystem::temp_directory_path() /
         ("duel-export-" + std::to_string(getpid()) + "-" + std::to_string(++runs) + ".err"))
            .string();
    std::string command = "cd " + shellQuoted(DUEL_RUN_DIR) +
                          " && env -u DISPLAY -u SDL_VIDEODRIVER ./duel --export-video " +
                          shellQuoted(recording) + " " + shellQuoted(output);
    for (const std::string& argument : more)
        command += " " + shellQuoted(argument);
    // Only the error stream goes to the file; echo prints the exit status for the caller to read.
    command += " 2>" + shellQuoted(errors) + "; echo $?";
    Result result;
    // The leading 0 makes empty output parse as 0 instead of throwing; "1" becomes "01", still 1.
    result.exitCode = std::stoi("0" + program_run::output(command));
    std::ifstream in(errors);
    result.errors.assign(std::istreambuf_iterator<char>(in), {});
    std::remove(errors.c_str());
    return result;
}

std::string probe(const std::string& file, const char* kind, const char* entry) {
    return program_run::output("ffprobe -v error -select_streams " + std::string(kind) +
                               ":0 -show_entries stream=" + entry +
                               " -of default=noprint_wrappers=1:nokey=1 " + shellQuoted(file));
}

std::vector<float> decodedSound(const std::string& file) {
    std::vector<float> samples;
    // One channel of 16-bit samples, 48000 for each second of sound. Dividing by 32768 maps them
    // to -1 up to just under 1: 16384 gives 0.5.
    std::FILE* pipe = popen(("ffmpeg -v error -i " + shellQuoted(file) +
                             " -map 0:a:0 -f s16le -ac 1 -ar 48000 - 2>/dev/null")
                                .c_str(),
                            "r");
    if (!pipe)
        return samples;
    int16_t block[4096];
    size_t got;
    while ((got = std::fread(block, sizeof block[0], std::size(block), pipe)) > 0)
        for (size_t i = 0; i < got; ++i)
            samples.push_back(block[i] / 32768.0f);
    pclose(pipe);
    return samples;
}

// Bare names in no particular order, subfolders included; a folder that cannot be opened throws.
std::vector<std::string> filesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    return names;
}

} // namespace export_run
