#include "app/screenshot.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "app/config_folder.h"
#include "platform/screen_capture.h"
#include "platform/win32.h"
#include "resources/translation.h"

namespace {

namespace fs = std::filesystem;

// How long the notice stays, in milliseconds.
constexpr DWORD NOTICE_TIME = 3000;

struct Notice {
    std::string text;
    DWORD shownAt = 0;
};

Notice notice;

std::string readUserDirs() {
    std::string folder = configFolder();
    fs::path path = folder.empty() ? fs::path() : fs::path(folder) / "user-dirs.dirs";
    std::error_code error;
    // A few lines; anything large or odd standing there is not the file.
    if (path.empty() || !fs::is_regular_file(path, error) || fs::file_size(path, error) > 16384)
        return {};
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A name not yet taken in the folder: the time's, then with -2, -3, ... before ".png".
fs::path freePath(const fs::path& folder, const std::string& name) {
    fs::path path = folder / name;
    std::string stem = name.substr(0, name.size() - 4);
    std::error_code error;
    for (int n = 2; fs::exists(path, error) && n < 100; ++n)
        path = folder / (stem + "-" + std::to_string(n) + ".png");
    return path;
}

void showSaved(const fs::path& path, bool written) {
    if (written) {
        notice = {tr("Sn\xedmek ulo\x9e"
                     "en:") +
                      (" " + path.filename().string()),
                  timeGetTime()};
        return;
    }
    std::fprintf(stderr, "duel: cannot save the screenshot %s\n", path.c_str());
    notice = {tr("Sn\xedmek se nepoda\xf8ilo ulo\x9eit"), timeGetTime()};
}

// The name is taken at once by an empty file, so that the next screenshot picks another while
// this one is still being encoded off the frame loop.
void save(const screen_capture::RgbImage& image, const std::string& folder,
          const std::string& name) {
    std::error_code error;
    fs::create_directories(folder, error);
    fs::path path = freePath(folder, name);
    int reserved = error ? -1 : open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (reserved < 0) {
        showSaved(path, false);
        return;
    }
    close(reserved);
    screen_capture::writePngLater(image, path.string(), [path](bool written) {
        if (!written) {
            std::error_code ignored;
            fs::remove(path, ignored);
        }
        showSaved(path, written);
    });
}

} // namespace

std::string picturesFolder() {
    return screenshotFolder(std::getenv, readUserDirs());
}

std::string videosFolder() {
    return videoFolder(std::getenv, readUserDirs());
}

void takeScreenshot() {
    std::string folder = picturesFolder();
    if (folder.empty()) {
        notice = {tr("Sn\xedmek nen\xed kam ulo\x9eit"), timeGetTime()};
        return;
    }
    std::time_t now = std::time(nullptr);
    std::tm local = {};
    localtime_r(&now, &local);
    std::string name = screenshotName(local);
    screen_capture::captureNextPresent(
        [folder, name](const screen_capture::RgbImage& image) { save(image, folder, name); });
}

const char* screenshotNotice() {
    if (notice.text.empty() || timeGetTime() - notice.shownAt > NOTICE_TIME)
        return nullptr;
    return notice.text.c_str();
}
