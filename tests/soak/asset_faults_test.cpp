// Every file the program reads, damaged one at a time in a copy of the run directory: missing,
// cut to half its length, or replaced by random bytes of the same length; and a file of each
// reader (a bitmap, a DDS texture, a sound) replaced by what is no regular file: a FIFO, a
// device, a directory, a symlink loop. Last, fontconfig finding no font at all. Each time the
// program starts, plays 300 frames with both players driving and firing, and ends on Escape
// with exit code 0; the only message box it shows is the one for the last control-panel
// texture, "MWheel1UM.dds". Its last frame but one still shows the match: the headline in its
// place and the arena lit. One process per case (the match objects are static), several at a
// time, each on a display of its own.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/win32.h"
#include "tests/support/program_run.h"

namespace {

namespace fs = std::filesystem;

constexpr int FRAMES = 300;
// A case that has not ended by then is stopped and fails.
constexpr auto CASE_TIME_LIMIT = std::chrono::seconds(120);

const char* const FILES[] = {
    "Flare2.dds",         "Flare0.dds",       "MWheel1UL.dds",     "MWheel1DL.dds",
    "MWheel1DR.dds",      "MWheel1UR.dds",    "MWheel1DM.dds",     "MWheel1UM.dds",
    "Paper1.bmp",         "Box0.bmp",         "T12.bmp",           "Stat.bmp",
    "Stat2.bmp",          "DeadT1.bmp",       "DeadT2.bmp",        "T04.bmp",
    "floor3.bmp",         "SOUNDS/ZVUK2.WAV", "SOUNDS/VYBUCH.WAV", "SOUNDS/ZVUK3.WAV",
    "SOUNDS/ROZJEZD.WAV", "SOUNDS/BRZDA.WAV", "SOUNDS/ZASAH2.WAV",
};

// A file of each reader: bitmaps (LoadImageA), DDS textures (the kit), sounds (mmio).
const char* const ONE_FILE_A_READER[] = {"T12.bmp", "MWheel1UM.dds", "SOUNDS/ZVUK2.WAV"};

enum class Damage { Missing, Half, Random, Fifo, Device, Directory, SymlinkLoop, NoFonts };
const char* nameOf(Damage damage) {
    switch (damage) {
    case Damage::Missing:
        return "Missing";
    case Damage::Half:
        return "Half";
    case Damage::Random:
        return "Random";
    case Damage::Fifo:
        return "Fifo";
    case Damage::Device:
        return "Device";
    case Damage::Directory:
        return "Directory";
    case Damage::SymlinkLoop:
        return "SymlinkLoop";
    default:
        return "NoFonts";
    }
}

struct Case {
    std::string file;
    Damage damage;
};

std::vector<Case> allCases() {
    std::vector<Case> cases;
    for (const char* file : FILES)
        for (Damage damage : {Damage::Missing, Damage::Half, Damage::Random})
            cases.push_back({file, damage});
    for (const char* file : ONE_FILE_A_READER)
        for (Damage damage : {Damage::Fifo, Damage::Device, Damage::Directory, Damage::SymlinkLoop})
            cases.push_back({file, damage});
    cases.push_back({"fonts", Damage::NoFonts});
    return cases;
}

std::string caseName(const Case& c) {
    std::string name = c.file + "_" + nameOf(c.damage);
    std::replace_if(
        name.begin(), name.end(), [](char ch) { return !std::isalnum(ch); }, '_');
    return name;
}

struct Box {
    UINT type = 0;
    std::string caption;
    std::string text;
    bool operator==(const Box&) const = default;
};

void PrintTo(const Box& box, std::ostream* out) {
    *out << "{" << box.type << ", \"" << box.caption << "\", \"" << box.text << "\"}";
}

struct Outcome {
    bool finished = false; // the runner ended by itself and wrote its report
    std::string failure;
    int exitCode = -1;
    int presents = 0;
    bool overran = false;
    std::vector<Box> boxes;
    int headlinePixels = -1;
    double litArena = -1;
};

// What the last frame but one must show, whatever the damage: the headline (about 200 pixels
// of its green in the decorative face, 650 in the fallback sans) and the lower half of the
// screen lit (the arena).
constexpr int HEADLINE_PIXELS_AT_LEAST = 120;
constexpr double LIT_ARENA_AT_LEAST = 0.9;

bool showsTheMatch(const Outcome& outcome) {
    return outcome.headlinePixels >= HEADLINE_PIXELS_AT_LEAST &&
           outcome.litArena >= LIT_ARENA_AT_LEAST;
}

// The one box the program shows for its files: the failed control-panel texture.
const Box TEXTURE_BOX = {MB_OK, "Korf\xEDk", "Cuold not load texture"};

std::vector<Box> expectedBoxes(const Case& c) {
    if (c.file == "MWheel1UM.dds")
        return {TEXTURE_BOX};
    return {};
}

std::string unhex(const std::string& digits) {
    if (digits == "-")
        return "";
    std::string bytes;
    for (size_t i = 0; i + 1 < digits.size(); i += 2)
        bytes += char(std::stoi(digits.substr(i, 2), nullptr, 16));
    return bytes;
}

Outcome readReport(const fs::path& path) {
    Outcome outcome;
    std::ifstream in(path);
    std::string word;
    while (in >> word) {
        if (word == "exit")
            in >> outcome.exitCode;
        else if (word == "presents")
            in >> outcome.presents;
        else if (word == "overran")
            in >> outcome.overran;
        else if (word == "picture")
            in >> outcome.headlinePixels >> outcome.litArena;
        else if (word == "box") {
            Box box;
            std::string caption, text;
            in >> box.type >> caption >> text;
            box.caption = unhex(caption);
            box.text = unhex(text);
            outcome.boxes.push_back(box);
        }
    }
    return outcome;
}

void copyRunDirectory(const fs::path& to) {
    fs::create_directories(to / "SOUNDS");
    for (const char* file : FILES)
        fs::copy_file(fs::path(DUEL_RUN_DIR) / file, to / file,
                      fs::copy_options::overwrite_existing);
}

// An empty fontconfig configuration, for the case without fonts.
fs::path emptyFontConfiguration(const fs::path& folder) {
    return folder / "fonts.conf";
}

void damage(const fs::path& file, Damage how, unsigned seed) {
    switch (how) {
    case Damage::Missing:
        fs::remove(file);
        return;
    case Damage::Fifo:
        fs::remove(file);
        ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
        return;
    case Damage::Device:
        fs::remove(file);
        fs::create_symlink("/dev/zero", file);
        return;
    case Damage::Directory:
        fs::remove(file);
        fs::create_directory(file);
        return;
    case Damage::SymlinkLoop:
        fs::remove(file);
        fs::create_symlink(file.filename(), file);
        return;
    case Damage::NoFonts:
        std::ofstream(emptyFontConfiguration(file.parent_path().parent_path()))
            << "<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n";
        return;
    case Damage::Half:
    case Damage::Random:
        break;
    }
    uintmax_t size = fs::file_size(file);
    if (how == Damage::Half) {
        fs::resize_file(file, size / 2);
        return;
    }
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& byte : bytes)
        byte = char(random());
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

struct Running {
    size_t index;
    pid_t pid;
    std::chrono::steady_clock::time_point started;
};

// The runner starts on a virtual X display of its own, in a process group of its own, so that a
// case stopped at the time limit takes its display with it.
pid_t startCase(const fs::path& folder, const Case& c) {
    // The cases run side by side: one rendering thread each, on a desktop the size of the
    // picture, keeps them from crowding each other out.
    std::vector<std::string> environment = {"LP_NUM_THREADS=1", "DUEL_SCREEN=800x600x24"};
    if (c.damage == Damage::NoFonts)
        environment.push_back("FONTCONFIG_FILE=" + emptyFontConfiguration(folder).string());
    return program_run::start(
        program_run::Launch{WITH_DISPLAY,
                            folder.string(),
                            {PLAY_CASE_PROGRAM, (folder / "run").string(), std::to_string(FRAMES)},
                            environment,
                            false,
                            {}},
        true);
}

std::string describeStatus(int status) {
    if (WIFSIGNALED(status))
        return "the runner died of signal " + std::to_string(WTERMSIG(status));
    return "the runner ended with status " + std::to_string(WEXITSTATUS(status));
}

// Runs every case, several at a time, and keeps what each one did.
std::vector<Outcome> runAll(const std::vector<Case>& cases, const fs::path& base) {
    std::vector<Outcome> outcomes(cases.size());
    std::vector<fs::path> folders;
    for (size_t i = 0; i < cases.size(); ++i) {
        fs::path folder = base / caseName(cases[i]);
        fs::remove_all(folder);
        copyRunDirectory(folder / "run");
        damage(folder / "run" / cases[i].file, cases[i].damage, unsigned(i + 1));
        folders.push_back(folder);
    }
    const size_t atOnce = std::clamp<size_t>(std::thread::hardware_concurrency() / 2, 1, 8);
    std::vector<Running> running;
    size_t next = 0;
    while (next < cases.size() || !running.empty()) {
        while (next < cases.size() && running.size() < atOnce) {
            running.push_back(
                {next, startCase(folders[next], cases[next]), std::chrono::steady_clock::now()});
            ++next;
        }
        for (auto it = running.begin(); it != running.end();) {
            int status = 0;
            pid_t done = waitpid(it->pid, &status, WNOHANG);
            if (done == 0 && std::chrono::steady_clock::now() - it->started > CASE_TIME_LIMIT) {
                kill(-it->pid, SIGKILL);
                waitpid(it->pid, &status, 0);
                outcomes[it->index].failure = "stopped after the time limit";
                it = running.erase(it);
                continue;
            }
            if (done == 0) {
                ++it;
                continue;
            }
            Outcome& outcome = outcomes[it->index];
            if (done == it->pid && WIFEXITED(status) && WEXITSTATUS(status) == 0) {
                outcome = readReport(folders[it->index] / "play_case.txt");
                outcome.finished = true;
                if (showsTheMatch(outcome))
                    fs::remove_all(folders[it->index]);
            } else {
                outcome.failure = describeStatus(status);
            }
            it = running.erase(it);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return outcomes;
}

const std::vector<Case> CASES = allCases();

class AssetFault : public testing::TestWithParam<size_t> {
  protected:
    static void SetUpTestSuite() {
        auto start = std::chrono::steady_clock::now();
        outcomes = runAll(CASES, fs::current_path() / "asset_faults");
        std::printf(
            "%zu cases in %.0f s\n", CASES.size(),
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    static std::vector<Outcome> outcomes;
};
std::vector<Outcome> AssetFault::outcomes;

TEST_P(AssetFault, ThePlayEndsOnEscapeWithTheBoxesForThatFile) {
    const Case& c = CASES[GetParam()];
    const Outcome& outcome = outcomes[GetParam()];
    ASSERT_TRUE(outcome.finished) << outcome.failure << " (its folder is kept in asset_faults/)";
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_EQ(outcome.presents, FRAMES);
    EXPECT_FALSE(outcome.overran);
    EXPECT_EQ(outcome.boxes, expectedBoxes(c));
}

TEST_P(AssetFault, TheLastFrameButOneStillShowsTheHeadlineAndTheArena) {
    const Outcome& outcome = outcomes[GetParam()];
    ASSERT_TRUE(outcome.finished) << outcome.failure;
    EXPECT_GE(outcome.headlinePixels, HEADLINE_PIXELS_AT_LEAST)
        << "its frame is kept in asset_faults/";
    EXPECT_GE(outcome.litArena, LIT_ARENA_AT_LEAST) << "its frame is kept in asset_faults/";
}

INSTANTIATE_TEST_SUITE_P(EveryFile, AssetFault, testing::Range(size_t(0), CASES.size()),
                         [](const testing::TestParamInfo<size_t>& info) {
                             return caseName(CASES[info.param]);
                         });

} // namespace
