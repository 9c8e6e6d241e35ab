// The replay menu's video: the whole recording, or its part between two of its marks (round
// starts, hits and wrecks; its start and end count as marks too), exported by `duel
// --export-video` into the videos folder under a name made from the recording's, while the
// replay stays where it is.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "menu/navigator.h"
#include "menu/video_export_job.h"
#include "replay/replay_viewer.h"

class ReplayVideo {
  public:
    ReplayVideo(const ReplayViewer& viewer, std::string recordingPath, std::string folder);

    // The video screen; the part is first set to the marks on either side of the replay's
    // position.
    ScreenBuilder screen(Navigator& navigator);
    // Once a frame: follows the export.
    void poll() { job.poll(); }
    // What the export does or did (code page 1250); empty before the first.
    std::string status() const;
    // The same in a few words, for the notice at the top of the replay.
    std::string notice() const;
    bool exporting() const { return job.state() == VideoExportJob::State::Running; }

  private:
    struct End {
        uint32_t step;
        const char* kind;
    };
    void aroundPosition();
    void start(bool whole);
    std::string endText(size_t index) const;
    double secondsAt(uint32_t step) const;

    const ReplayViewer& viewer;
    std::string recordingPath;
    std::string folder;
    VideoExportJob job;
    std::vector<End> ends;
    size_t from = 0;
    size_t to = 0;
    std::string problem; // why an export could not start
};
