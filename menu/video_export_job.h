// The replay menu's video export: `duel --export-video` run as a program of its own beside the
// replay (it draws off screen and needs no display), its progress and outcome read from what it
// writes on its standard error, which is passed on to this program's. One runs at a time.
#pragma once

#include <sys/types.h>

#include <string>
#include <utility>

class VideoExportJob {
  public:
    enum class State { Idle, Running, Written, Failed };

    // The program run: this one by default.
    explicit VideoExportJob(std::string program = "/proc/self/exe")
        : program_(std::move(program)) {}
    // A running export is left to finish on its own.
    ~VideoExportJob();
    VideoExportJob(const VideoExportJob&) = delete;
    VideoExportJob& operator=(const VideoExportJob&) = delete;

    // Exports the recording's part from fromSeconds to toSeconds (negative: its end) into
    // output. False, failed with the reason, when the program cannot be started or one runs.
    bool start(const std::string& recording, const std::string& output, double fromSeconds,
               double toSeconds);
    // Takes what the export wrote and whether it ended; called once a frame.
    void poll();

    State state() const { return state_; }
    // The share of pictures written, 0 to 100.
    int percent() const { return percent_; }
    const std::string& output() const { return output_; }
    // Why it failed: the export's last line (English), or this side's reason.
    const std::string& reason() const { return reason_; }

  private:
    void readErrors();
    void takeLine(const std::string& line);
    void ended(int status);

    std::string program_;
    State state_ = State::Idle;
    pid_t child_ = -1;
    int errors_ = -1; // the reading end of the export's standard error
    std::string pending_;
    std::string output_;
    std::string reason_;
    int percent_ = 0;
};

// The file name of a video of the recording (by its name): the recording's name with .mp4;
// a part adds its ends, "_1m05s-1m20s".
std::string videoFileName(const std::string& recordingName, double fromSeconds, double toSeconds,
                          bool whole);
// The folder and name made into a path no file has yet ("name-2.mp4" and on).
std::string freeVideoPath(const std::string& folder, const std::string& name);
