// The Debian package CPack makes: its dependencies (printed), and the game unpacked from it into
// a throwaway root and started from "/" by its menu entry's command, playing the match.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/dist/installed_game.h"

namespace {

using namespace installed_game;

TEST(Package, DependsOnWhatTheGameLoadsAndPlaysWhenUnpacked) {
    TemporaryFolder work;
    const std::string folder = work.path().string();
    ASSERT_EQ(std::system(("cpack --config " DUEL_BUILD_DIR "/CPackConfig.cmake -B '" + folder +
                           "' > '" + folder + "/cpack.log' 2>&1")
                              .c_str()),
              0)
        << output("cat '" + folder + "/cpack.log'");
    const std::string package = output("ls '" + folder + "'/duel_*.deb");
    ASSERT_FALSE(package.empty());

    const std::string depends = output("dpkg-deb --field '" + package + "' Depends");
    std::printf("Depends: %s\n", depends.c_str());
    // From dpkg-shlibdeps: the libraries linked; by hand: what is loaded or read at run time.
    for (const char* dependency : {"libc6", "libsdl2-2.0-0", "libsdl2-ttf-2.0-0", "libopenal1",
                                   "libfontconfig1", "libgl1-mesa-dri", "fonts-dejavu-core"})
        EXPECT_NE(depends.find(dependency), std::string::npos) << dependency;
    EXPECT_EQ(output("dpkg-deb --field '" + package + "' Section"), "games");
    // What a distribution's checker finds: no error, no warning.
    const std::string findings =
        output("lintian --fail-on none '" + package + "' 2>&1 | grep '^[EW]:'");
    EXPECT_EQ(findings, "");

    const fs::path root = work.path() / "root";
    ASSERT_EQ(std::system(("dpkg -x '" + package + "' '" + root.string() + "'").c_str()), 0);
    // The command, found on the path (the package's games folder), opens the title menu;
    // the program alone plays the match.
    const std::string command = output("sed -n 's/^Exec=//p' '" + root.string() +
                                       "/usr/share/applications/io.github.duel.Duel.desktop'");
    ASSERT_EQ(command, "duel --menu");
    TemporaryFolder home;
    expectShowsTheMatch(root / "usr/games/duel", home.path(), "package_from_root");
}

} // namespace
