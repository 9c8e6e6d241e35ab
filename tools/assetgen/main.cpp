// assetgen <directory>: writes every texture and sound the game reads into the directory;
// assetgen --icons <directory>: the program's icon at each size, as an icon theme's
// <size>x<size>/apps/duel.png. The same bytes on every run.
#include "app_icon.h"
#include "asset_files.h"
#include "png_file.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace {

bool writeFile(const std::filesystem::path& path, const Bytes& bytes) {
    // With an error_code the call reports failure here instead of throwing. A directory that
    // already exists is no error.
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    if (error) {
        std::fprintf(stderr, "assetgen: cannot create %s: %s\n", path.parent_path().c_str(),
                     error.message().c_str());
        return false;
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // Buffered bytes may reach the disk only now, so the check has to follow the flush. A failed
    // open or write also ends up here, because the stream keeps its failed state.
    if (!out.flush()) {
        std::fprintf(stderr, "assetgen: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

// Stops at the first file that fails, leaving those already written in place. writeFile has
// printed the reason by then, so only the exit code is passed on.
int writeGameFiles(const std::filesystem::path& directory) {
    for (const AssetFile& file : assetFiles())
        if (!writeFile(directory / file.name, file.make()))
            return 1;
    return 0;
}

int writeIcons(const std::filesystem::path& directory) {
    for (int size : appIconSizes()) {
        std::string folder = std::to_string(size) + "x" + std::to_string(size);
        // Size 48 goes to 48x48/apps/duel.png; writeFile creates the folders between.
        if (!writeFile(directory / folder / "apps" / "duel.png", encodePng(paintAppIcon(size))))
            return 1;
    }
    return 0;
}

} // namespace

// Exit codes: 0 when all files are written, 1 when one fails, 2 for wrong arguments.
int main(int argc, char** argv) {
    if (argc == 2)
        return writeGameFiles(argv[1]);
    if (argc == 3 && std::string(argv[1]) == "--icons")
        return writeIcons(argv[2]);
    std::fprintf(stderr, "usage: %s <run directory>\n       %s --icons <icon theme directory>\n",
                 argv[0], argv[0]);
    return 2;
}
