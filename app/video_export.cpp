/*
 * Plays a recording off screen and writes it as a video. The command is parsed and the settings
 * made first; then a pre-scan of the replay has to succeed before any output is reserved. The
 * chosen range is played twice, once for its sound into a temporary file and once for its
 * pictures, which go to the encoder one by one together with that file's path. A flag set by the
 * signal handler is looked at between steps, and the way out removes the temporary file and
 * abandons an unfinished video.
 */
#include "app/video_export.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/command_line.h"
#include "app/display_device.h"
#include "app/display_mode.h"
#include "app/shell.h"
#include "app/start_settings.h"
#include "app/statistics.h"
#include "game/match_scene.h"
#include "input/behaviour_digest.h"
#include "input/recording.h"
#include "input/rounds.h"
#include "platform/d3dx.h"
#include "platform/screen_capture.h"
#include "platform/sound_mix.h"
#include "platform/win32.h"
#include "replay/export_progress.h"
#include "replay/export_request.h"
#include "replay/seekable_replay.h"
#include "replay/video_encoder.h"
#include "resources/program_resources.h"

namespace {

// 130 is the shell's usual code for an end by SIGINT, 128 + 2; a SIGTERM during the export gives
// the same code here.
constexpr int NOT_WRITTEN = 1;
constexpr int USAGE_ERROR = 2;
constexpr int INTERRUPTED = 130;
constexpr int STEPS_PER_SECOND = 40;
constexpr unsigned AUDIO_RATE = 48000;
// 48000 / 40 = 1200 with no remainder, so sound and picture stay level however long the range is.
constexpr unsigned AUDIO_FRAMES_PER_STEP = AUDIO_RATE / STEPS_PER_SECOND;
constexpr const char* CLASS_NAME = "Export Window";
constexpr int PICTURE_WIDTH = 800;
constexpr int PICTURE_HEIGHT = 600;

// Set by the handler and not cleared again: once raised, every later check in the export sees it.
// The type is one that a signal handler may write.
volatile sig_atomic_t interrupted = 0;

void onInterrupt(int) {
    interrupted = 1;
}

// Ctrl+C and a termination end the export between two frames; a write they break off
// returns at once. A pipe whose encoder died gives an error instead of ending the program.
void catchInterrupts() {
    // The flags stay zero, thus without SA_RESTART: a blocked write comes back with an error
    // instead of being resumed, and the loops get to look at the flag.
    struct sigaction action = {};
    action.sa_handler = onInterrupt;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    signal(SIGPIPE, SIG_IGN);
}

// Gives the exit code back so that a caller can print and return in one statement.
int fail(const std::string& text) {
    std::fprintf(stderr, "duel: %s\n", text.c_str());
    return NOT_WRITTEN;
}

// Takes what is queued and returns without waiting, so the frame loop is not held up when no
// message is there.
void pumpMessages() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageA(&msg);
}

// The window the display is made for, its inside as large as the picture; the off-screen
// video driver shows it nowhere. An ordinary window: a borderless one would be taken for the
// full-screen game's, whose set-up probes the renderer on a window of its own first.
HWND createExportWindow() {
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = windowProcedure;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = CLASS_NAME;
    RegisterClassA(&windowClass);
    return CreateWindowExA(WS_EX_LEFT, CLASS_NAME, "", WS_OVERLAPPEDWINDOW, 0, 0, PICTURE_WIDTH,
                           PICTURE_HEIGHT, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
}

// The steps the video shows: frame k is the match after from + k + 1 steps.
struct StepRange {
    uint32_t from = 0;
    uint32_t to = 0;
    uint32_t frames() const { return to - from; }
};

// Seconds become steps, rounded to the nearest and held to the recording's end; a negative end
// time means up to the end. From 1.5 s to 3 s gives 60 to 120: 60 frames, the first showing the
// match after step 61. A start past the end with an open end gives no frames, which run() reports.
StepRange rangeOf(const ExportRequest& request, uint32_t end) {
    auto stepAt = [end](double seconds) {
        return static_cast<uint32_t>(
            std::min<double>(end, std::llround(seconds * STEPS_PER_SECOND)));
    };
    StepRange range;
    range.from = stepAt(request.fromSeconds);
    range.to = request.toSeconds < 0 ? end : stepAt(request.toSeconds);
    return range;
}

class Export {
  public:
    // The request and the recording are held by reference and have to outlive this object.
    Export(const ExportRequest& request, const Recording& recording)
        : request(request), recording(recording), replay(recording) {}

    int run();

  private:
    bool writeSound(const StepRange& range, std::string& error);
    int writePictures(const StepRange& range);

    const ExportRequest& request;
    const Recording& recording;
    SeekableReplay replay;
    VideoEncoder encoder;
    // Empty until the temporary file exists; run() takes a non-empty path as the sign that there
    // is a file to remove.
    std::string soundPath;
};

// The sound of the range into a file of raw samples: each step played with its sounds, then
// its 25 ms of the mix.
bool Export::writeSound(const StepRange& range, std::string& error) {
    const char* folder = std::getenv("TMPDIR");
    // mkstemp writes the chosen name over the X's, hence the writable, zero-terminated copy of the
    // pattern.
    std::string pattern = std::string(folder && *folder ? folder : "/tmp") + "/duel-sound-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    int descriptor = mkstemp(name.data());
    if (descriptor < 0) {
        error = std::string("cannot write the sound's temporary file: ") + std::strerror(errno);
        return false;
    }
    // Noted before anything else can fail, so that run() removes the file even if it cannot be
    // opened as a stream.
    soundPath = name.data();
    std::FILE* file = fdopen(descriptor, "wb");
    std::vector<int16_t> samples(AUDIO_FRAMES_PER_STEP * sound_mix::CHANNELS);
    IDirect3DDevice7* device = displayDevice();
    replay.seek(device, range.from);
    bool written = file != nullptr;
    for (uint32_t k = 0; written && k < range.frames() && !interrupted; ++k) {
        replay.advance(device, true);
        sound_mix::render(samples.data(), AUDIO_FRAMES_PER_STEP);
        written =
            std::fwrite(samples.data(), sizeof samples[0], samples.size(), file) == samples.size();
    }
    // The close stands before the written test so that it happens after a failed write too, and
    // because buffered samples may fail only there. An interrupt between two steps leaves the
    // result true; writePictures then stops at its first frame and gives the interrupted code.
    written = file && std::fclose(file) == 0 && written;
    if (!written && !interrupted)
        error = std::string("cannot write the sound's temporary file: ") + std::strerror(errno);
    return written;
}

int Export::writePictures(const StepRange& range) {
    IDirect3DDevice7* device = displayDevice();
    // The sound pass has left the replay at the end of the range, so it goes back to the start.
    replay.seek(device, range.from);
    ExportProgress progress(stderr, range.frames());
    screen_capture::RgbImage picture;
    std::string error;
    for (uint32_t k = 0; k < range.frames(); ++k) {
        pumpMessages();
        replay.advance(device, false);
        drawScene(device);
        // Has to be asked for before drawStatistics, which presents the frame; the picture is read
        // right after that call.
        screen_capture::captureNextPresent(
            [&picture](const screen_capture::RgbImage& shown) { picture = shown; });
        drawStatistics();
        if (interrupted)
            break;
        // The encoder starts with the first frame because the picture's size is known only once
        // one has been captured. The sound file is complete by then.
        if (k == 0) {
            VideoShape shape;
            shape.pictureWidth = picture.width;
            shape.pictureHeight = picture.height;
            shape.width = request.width;
            shape.height = request.height;
            shape.frameRate = STEPS_PER_SECOND;
            shape.audioRate = AUDIO_RATE;
            if (picture.rgb.empty())
                return fail("the match could not be drawn off screen");
            if (!encoder.start(shape, soundPath, error))
                return fail(error);
        }
        if (!encoder.writeFrame(picture.rgb.data(), picture.rgb.size())) {
            // A write broken off by an interrupt is no encoder error and takes the interrupted way
            // out below. Otherwise finish is called for the error text to print.
            if (interrupted)
                break;
            encoder.finish(error);
            return fail(error);
        }
        progress.update(k + 1);
    }
    progress.finish();
    // Tested before finish, so an interrupt during the last frame still leaves the video
    // unwritten.
    if (interrupted) {
        encoder.abandon();
        std::fprintf(stderr, "duel: interrupted; '%s' was not written\n", request.output.c_str());
        return INTERRUPTED;
    }
    if (!encoder.finish(error))
        return fail(error);
    std::fprintf(stderr, "duel: wrote '%s' (%u frames)\n", request.output.c_str(), range.frames());
    return 0;
}

// Until the pre-scan has shown that the recording replays, nothing is written and an interrupt
// ends the program as usual; from the temporary file on, it ends the export.
int Export::run() {
    std::string error;
    HWND window = createExportWindow();
    if (!window || FAILED(D3DXInitialize()))
        return fail("no off-screen display for drawing the match");
    mainWindow = window;
    if (FAILED(deviceStart(window)))
        return fail("the off-screen display device cannot be started");
    pumpMessages();
    // The branches below that call fail() without using its result rely on this value.
    int exitCode = NOT_WRITTEN;
    // The digest is worked out only if the recording carries one, that is, a value other than 0. A
    // warning does not stop the export; the pre-scan decides whether the recording replays.
    std::string warning = otherBuildWarning(
        recording, recording.behaviour != 0 ? behaviourDigest(displayDevice()) : 0);
    if (!warning.empty())
        std::fprintf(stderr, "duel: %s\n", warning.c_str());
    if (!replay.open(displayDevice())) {
        fail("the recording does not replay: the match set-up differs from the recording's "
             "(made by another build?)");
    } else if (replay.partedAt()) {
        fail("the recording does not replay: the match parts from it at step " +
             std::to_string(replay.partedAt()) + " (made by another build?)");
    } else {
        StepRange range = rangeOf(request, replay.end());
        catchInterrupts();
        if (range.frames() == 0)
            fail("nothing to export: the recording ends before --from");
        else if (!encoder.reserve(request.output, error))
            fail(error);
        else if (!writeSound(range, error))
            exitCode = interrupted ? INTERRUPTED : fail(error);
        else
            exitCode = writePictures(range);
    }
    // Reached also when nothing was reserved and when writePictures has abandoned already, so
    // abandon has to bear both.
    if (exitCode != 0)
        encoder.abandon();
    if (!soundPath.empty())
        unlink(soundPath.c_str());
    deviceStop();
    D3DXUninitialize();
    return exitCode;
}

} // namespace

int exportVideoCommand(int argc, const char* const* argv) {
    ExportRequest request;
    std::string error;
    if (!parseExportRequest(argc, argv, request, error)) {
        std::fprintf(stderr, "duel: %s\n", error.c_str());
        return USAGE_ERROR;
    }
    std::vector<std::string> codecs;
    // Asked only to learn whether the ending is known; the list itself is not used here. A wrong
    // ending is thus reported before the recording is loaded.
    if (!codecArgumentsFor(request.output, codecs))
        return fail("'" + request.output + "' does not end in .mp4, .webm or .mkv");
    Recording recording;
    RecordingProblem problem = loadRecording(request.recording, recording);
    if (problem.error != RecordingError::None)
        return fail(recordingProblemText(problem, request.recording));
    // Drawn off screen, as fast as it goes; the sound mixed into memory.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    // Both variables are set before the window and the device are made, as SDL reads its driver
    // name when video starts. The last argument replaces a value the user's environment may hold.
    setenv("DUEL_REFRESH_HZ", "0", 1);
    if (!sound_mix::mixIntoMemory(AUDIO_RATE))
        return fail("the sound library cannot mix into memory");
    CommandLine line;
    line.fullScreen = 0;
    int settingsExit = 0;
    if (!startSettings(line, settingsExit))
        return settingsExit;
    setFullScreenMode(false);
    setModuleResources(&programResources);
    // As long as the recorded match, whatever the settings say.
    setMatchLength(static_cast<int>(recording.matchLength));
    // Refers to the two locals above, which live until run() has returned.
    Export job(request, recording);
    return job.run();
}
