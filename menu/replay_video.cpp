/*
 * Lets the player choose a whole recording or a part of it and hands the choice to the export job.
 * aroundPosition() turns the replay's marks into the list ends, and from and to are indexes into
 * it. The screen's two choices move these indexes, and start() turns them into seconds, a file
 * name and a job. The screen is rebuilt whenever it is looked at, so the choices live in this
 * object and the note under the items follows the job's progress.
 */
#include "menu/replay_video.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "resources/translation.h"

namespace {

// The words are only marked for translation here; endText() passes them through tr() when they are
// shown.
const char* kindName(MarkKind kind) {
    switch (kind) {
    case MarkKind::RoundStart:
        return N_("kolo");
    case MarkKind::Hit:
        return N_("z\xe1sah");
    case MarkKind::Wreck:
        return N_("vrak");
    }
    return "";
}

// With an empty run, as the two choices have, accepting the item steps its value on by one
// instead.
MenuItem item(ItemKind kind, const char* text, std::function<void()> run) {
    MenuItem made;
    made.kind = kind;
    made.text = tr(text);
    made.action = std::move(run);
    return made;
}

} // namespace

ReplayVideo::ReplayVideo(const ReplayViewer& viewer, std::string recordingPath, std::string folder)
    : viewer(viewer), recordingPath(std::move(recordingPath)), folder(std::move(folder)) {}

double ReplayVideo::secondsAt(uint32_t step) const {
    // The export counts 40 steps a second, as the match runs them.
    return step / 40.0;
}

void ReplayVideo::aroundPosition() {
    const SeekableReplay& replay = viewer.seekable();
    ends = {{0, N_("za\xe8\xe1tek z\xe1znamu")}};
    // Keeps ends strictly rising by step. A mark on the same step as the last one replaces its
    // kind, except at step 0, which stays the start; marks at or beyond the replay's end are left
    // out, since the end is added below.
    for (const ReplayMark& mark : replay.marks())
        if (mark.step > ends.back().step && mark.step < replay.end())
            ends.push_back({mark.step, kindName(mark.kind)});
        else if (mark.step == ends.back().step && mark.step > 0)
            ends.back().kind = kindName(mark.kind);
    if (replay.end() > 0)
        ends.push_back({replay.end(), N_("konec z\xe1znamu")});
    // The last end before the position and the first after it (at the start: the first two).
    const uint32_t at = viewer.position();
    // With ends at steps 0, 400, 900 and 1200, position 600 gives 400 to 900. Position 400,
    // exactly on a mark, gives 0 to 900, so the part holds what lies on both sides of it.
    from = 0;
    for (size_t i = 0; i < ends.size(); ++i)
        if (ends[i].step < at)
            from = i;
    to = std::min(from + 1, ends.size() - 1);
    while (to + 1 < ends.size() && ends[to].step <= at)
        ++to;
}

std::string ReplayVideo::endText(size_t index) const {
    // With a single end (a replay of no length) changing the first choice sets to to 1, one past
    // the list; the text is then empty.
    if (index >= ends.size())
        return "";
    // Fractions are cut off: step 2630 is 65.75 seconds and shows as "1:05".
    long seconds = static_cast<long>(secondsAt(ends[index].step));
    char time[32];
    std::snprintf(time, sizeof time, "%ld:%02ld", seconds / 60, seconds % 60);
    return std::string(time) + " " + tr(ends[index].kind);
}

void ReplayVideo::start(bool whole) {
    problem.clear();
    if (exporting()) {
        problem = tr("Video se u\x9e exportuje.");
        return;
    }
    // A part needs two ends with some length between them; otherwise nothing is exported.
    if (!whole && (ends.size() < 2 || ends[from].step >= ends[to].step))
        return;
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (folder.empty() || error) {
        problem = trWith(N_("Slo\x9eku pro videa nelze vytvo\xf8it: %s"),
                         {folder.empty() ? "?" : folder});
        std::fprintf(stderr, "duel: the videos folder '%s' cannot be made: %s\n", folder.c_str(),
                     error.message().c_str());
        return;
    }
    const double fromSeconds = whole ? 0 : secondsAt(ends[from].step);
    // A negative end tells the job to leave out the end time and run to the recording's end.
    const double toSeconds = whole ? -1 : secondsAt(ends[to].step);
    const std::string name = videoFileName(std::filesystem::path(recordingPath).filename().string(),
                                           fromSeconds, toSeconds, whole);
    const std::string output = freeVideoPath(folder, name);
    std::fprintf(stderr, "duel: exporting the video %s\n", output.c_str());
    // The result is not needed here: if the program cannot be started, the job's state is Failed
    // and status() shows its reason.
    job.start(recordingPath, output, fromSeconds, toSeconds);
}

std::string ReplayVideo::status() const {
    if (!problem.empty())
        return problem;
    switch (job.state()) {
    case VideoExportJob::State::Idle:
        return "";
    case VideoExportJob::State::Running:
        return trWith(N_("Exportuji video: %s"), {std::to_string(job.percent()) + " %"});
    case VideoExportJob::State::Written:
        // The literal is split because a hex escape takes every hex digit that follows, and the
        // "e" of "eno" is one.
        return trWith(N_("Video je ulo\x9e"
                         "eno: %s"),
                      {job.output()});
    case VideoExportJob::State::Failed:
        return trWith(N_("Export videa selhal: %s"), {job.reason()});
    }
    return "";
}

std::string ReplayVideo::notice() const {
    switch (job.state()) {
    case VideoExportJob::State::Written:
        return tr("Video je ulo\x9e"
                  "eno.");
    case VideoExportJob::State::Failed:
        return tr("Export videa selhal.");
    default:
        return status();
    }
}

ScreenBuilder ReplayVideo::screen(Navigator& navigator) {
    // Done once here and not in the builder, which runs again at every look and would undo the
    // player's choice. The builder holds this object and the navigator by reference, so both must
    // outlive the screen.
    aroundPosition();
    return [this, &navigator] {
        MenuScreen screen;
        screen.title = tr("Video");
        screen.items.push_back(
            item(ItemKind::Action, N_("Cel\xfd z\xe1znam"), [this] { start(true); }));
        MenuItem first = item(ItemKind::Choice, N_("Od"), {});
        first.value = [this] { return endText(from); };
        first.change = [this](int step) {
            if (step < 0 && from > 0)
                --from;
            // from stops at the last end but one, so that to has a place after it, and pushes to
            // ahead when they meet: of 4 ends, 1 and 2 become 2 and 3.
            if (step > 0 && from + 2 < ends.size())
                ++from;
            to = std::max(to, from + 1);
        };
        screen.items.push_back(first);
        MenuItem last = item(ItemKind::Choice, N_("Do"), {});
        last.value = [this] { return endText(to); };
        last.change = [this](int step) {
            // The mirror of the first choice: to stays at 1 or above and pushes from back, so 1
            // and 2 become 0 and 1.
            if (step < 0 && to > 1)
                --to;
            if (step > 0 && to + 1 < ends.size())
                ++to;
            from = std::min(from, to - 1);
        };
        screen.items.push_back(last);
        screen.items.push_back(
            item(ItemKind::Action, N_("\xdasek mezi zna\xe8kami"), [this] { start(false); }));
        screen.items.push_back(
            item(ItemKind::Action, N_("Zp\xect"), [&navigator] { navigator.back(); }));
        screen.note = status();
        return screen;
    };
}
