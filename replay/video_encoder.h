// The video file of an export, written by the ffmpeg program: the pictures go to it through a
// pipe as raw RGB, the sound as a file of raw samples written before. The codecs follow the
// output's extension: .mp4 H.264 and AAC, .webm and .mkv VP9 and Opus. The file is written
// under a temporary name beside the output and renamed only when ffmpeg has finished it.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct VideoShape {
    int pictureWidth = 0; // of the frames handed over
    int pictureHeight = 0;
    int width = 0; // of the video (the picture scaled to fit, bars around it)
    int height = 0;
    int frameRate = 40;
    unsigned audioRate = 48000;
};

// The encoder's arguments for the output's extension (the muxer and the codecs); false for
// an extension no codec pair is chosen for.
bool codecArgumentsFor(const std::string& output, std::vector<std::string>& arguments);

class VideoEncoder {
  public:
    VideoEncoder() = default;
    ~VideoEncoder();
    VideoEncoder(const VideoEncoder&) = delete;
    VideoEncoder& operator=(const VideoEncoder&) = delete;

    // Takes the temporary name beside the output (created empty, so that an unwritable
    // folder shows now). False with the reason.
    bool reserve(const std::string& output, std::string& error);
    // Starts ffmpeg on the sound file; false with the reason.
    bool start(const VideoShape& shape, const std::string& audioPath, std::string& error);
    // One picture, pictureWidth * pictureHeight * 3 bytes; false once ffmpeg has stopped
    // taking them (interrupted writes included).
    bool writeFrame(const uint8_t* rgb, size_t bytes);
    // Waits for ffmpeg and renames the file to the output; false with the reason.
    bool finish(std::string& error);
    // Stops ffmpeg and removes the temporary file.
    void abandon();

  private:
    std::string output;
    std::string temporary;
    pid_t encoder = -1;
    int pipe = -1;
};
