// The game installed into a temporary prefix with CMake's install rules: every file where the
// desktop and the programs look for it, the desktop entry and the metainfo accepted by their
// validators, and the installed program started from "/" playing the match without writing
// into its installation.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "app_icon.h"
#include "asset_files.h"
#include "tests/dist/installed_game.h"

namespace {

using namespace installed_game;

constexpr const char* APP_ID = "io.github.duel.Duel";

class Installed : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        prefix = new TemporaryFolder;
        std::string command = "cmake --install " DUEL_BUILD_DIR " --prefix '" +
                              prefix->path().string() + "' > /dev/null";
        installResult = std::system(command.c_str());
    }
    static void TearDownTestSuite() { delete prefix; }
    void SetUp() override { ASSERT_EQ(installResult, 0); }

    static fs::path installed(const std::string& path) { return prefix->path() / path; }

    static TemporaryFolder* prefix;
    static int installResult;
};
TemporaryFolder* Installed::prefix = nullptr;
int Installed::installResult = -1;

// Width and height from a PNG file's header; 0 when the file is no PNG.
std::pair<int, int> pngSize(const fs::path& path) {
    unsigned char header[24] = {};
    std::ifstream in(path, std::ios::binary);
    in.read(reinterpret_cast<char*>(header), sizeof header);
    const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (!in || !std::equal(signature, signature + 8, header))
        return {0, 0};
    auto word = [&](int at) {
        return header[at] << 24 | header[at + 1] << 16 | header[at + 2] << 8 | header[at + 3];
    };
    return {word(16), word(20)};
}

TEST_F(Installed, EveryFileIsInItsPlace) {
    std::vector<std::string> expected = {
        "games/duel",
        "libexec/duel/duel_boxview",
        "share/doc/duel/copyright",
        "share/doc/duel/changelog.gz",
        std::string("share/applications/") + APP_ID + ".desktop",
        std::string("share/metainfo/") + APP_ID + ".metainfo.xml",
        "share/man/man6/duel.6.gz",
        "share/man/man6/duel_boxview.6.gz",
        "share/locale/cs/LC_MESSAGES/duel.mo",
        "share/locale/en/LC_MESSAGES/duel.mo",
    };
    for (const AssetFile& file : assetFiles())
        expected.push_back(std::string("share/duel/") + file.name);
    for (const std::string& path : expected)
        EXPECT_TRUE(fs::is_regular_file(installed(path))) << path;
    for (const char* program : {"games/duel", "libexec/duel/duel_boxview"})
        EXPECT_NE(fs::status(installed(program)).permissions() & fs::perms::owner_exec,
                  fs::perms::none)
            << program;
}

TEST_F(Installed, TheIconIsInTheThemeAtEachSizeAsAPictureOfThatSize) {
    for (int size : appIconSizes()) {
        std::string folder = std::to_string(size) + "x" + std::to_string(size);
        fs::path icon = installed("share/icons/hicolor/" + folder + "/apps/duel.png");
        EXPECT_EQ(pngSize(icon), std::make_pair(size, size)) << icon;
    }
}

TEST_F(Installed, TheDesktopEntryTheMetainfoAndTheManualPassTheirCheckers) {
    const std::string desktop = installed(std::string("share/applications/") + APP_ID + ".desktop");
    const std::string metainfo =
        installed(std::string("share/metainfo/") + APP_ID + ".metainfo.xml");
    const std::string manual = installed("share/man/man6/duel.6.gz");
    for (const std::string& command : {
             "desktop-file-validate '" + desktop + "'",
             "appstreamcli validate --no-net '" + metainfo + "'",
             // The page renders without a warning, in the games' section.
             "zcat '" + manual + "' | groff -man -ww -z -t 2>&1 | (! grep .)",
             "zcat '" + manual + "' | grep -q '^\\.TH DUEL 6 '",
             // Both carry their Czech from the catalogues.
             "grep -q '^GenericName\\[cs\\]=Souboj tank\xc5\xaf$' '" + desktop + "'",
             "grep -q '<summary xml:lang=\"cs\">Dva hr\xc3\xa1\xc4\x8di' '" + metainfo + "'",
         }) {
        EXPECT_EQ(std::system((command + " > /dev/null").c_str()), 0) << command;
    }
}

// The first start writes the settings into the configuration folder, and nothing anywhere else.
TEST_F(Installed, TheInstalledProgramStartedFromTheRootPlaysTheMatchWritingNothingThere) {
    const auto before = filesUnder(prefix->path());
    TemporaryFolder home;
    expectShowsTheMatch(installed("games/duel"), home.path(), "installed_from_root");
    EXPECT_EQ(filesUnder(prefix->path()), before);
    std::vector<std::string> written;
    for (const auto& [path, file] : filesUnder(home.path()))
        written.push_back(path);
    EXPECT_EQ(written, std::vector<std::string>{"config/duel/settings"});
}

// A moved installation keeps working: the programs find their files beside themselves. A
// damaged settings file does not keep the game from starting.
TEST_F(Installed, AMovedInstallationStillFindsItsFilesWhateverTheSettingsHold) {
    TemporaryFolder moved;
    fs::copy(prefix->path(), moved.path() / "elsewhere", fs::copy_options::recursive);
    TemporaryFolder home;
    fs::create_directories(home.path() / "config/duel");
    std::ofstream(home.path() / "config/duel/settings") << "display = ???\n\x01\x02\x03\n";
    expectShowsTheMatch(moved.path() / "elsewhere/games/duel", home.path(), "installed_moved");
}

// The debugging view, kept off the path, finds the same game files.
TEST_F(Installed, TheBoxViewOffThePathFindsTheGameFiles) {
    TemporaryFolder home;
    expectShowsTheMatch(installed("libexec/duel/duel_boxview"), home.path(), "installed_boxview");
}

} // namespace
