/*
 * Checks how the names the game asks for become paths on disk, and what the readers built on that
 * lookup do with whatever stands there. The tests work in a temporary working directory, create
 * their own entries and ask with backslashes or in another letter case. The first suite compares
 * found paths, and the test after it the order of the added directories. The last suite crosses
 * the kinds of file with the readers, each pair in a child process. The list of search directories
 * outlives a test, so the fixture clears it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

#include "platform/decoded_image.h"
#include "platform/file_search.h"
#include "platform/gdi.h"
#include "platform/mmio.h"
#include "tests/support/test_files.h"

namespace fs = std::filesystem;

namespace {

// A bare name such as "Flare2.dds" has an empty parent path, which names no directory to create,
// so "." takes its place. The temporary stream closes at the end of its statement, so the file is
// complete on return.
void touch(const fs::path& path) {
    fs::create_directories(path.parent_path().empty() ? "." : path.parent_path());
    std::ofstream(path) << "x";
}

class FileSearch : public ::testing::Test {
  protected:
    // The body runs before the member is destroyed, so the list is emptied while the temporary
    // directory still exists. Without it "data1" would still be searched in the next test of the
    // same process.
    ~FileSearch() override { clearFileSearchDirectories(); }
    TemporaryWorkingDirectory directory;
};

// The files are created before the question is asked. The expected path is spelled as on disk,
// with forward slashes, and is empty where nothing matches.
struct NameCase {
    const char* label;
    std::vector<const char*> files;
    const char* asked;
    const char* found;
};

class FileNames : public FileSearch, public ::testing::WithParamInterface<NameCase> {};

TEST_P(FileNames, ResolveTheExactNameFirstThenWithoutRegardToCase) {
    for (const char* file : GetParam().files)
        touch(file);
    EXPECT_EQ(findGameFile(GetParam().asked), GetParam().found);
}

// "A.bmp" matches neither "a.bmp" nor "A.BMP" exactly; the result is "A.BMP", because 'A' (65)
// sorts before 'a' (97). The two files can stand side by side only on a file system that tells
// case apart. In DotComponents the "." and ".." parts stay in the result, and both "D" and "d"
// come out as the "d" on disk.
INSTANTIATE_TEST_SUITE_P(
    Cases, FileNames,
    ::testing::Values(
        NameCase{"Exact", {"SOUNDS/ZVUK2.WAV"}, "SOUNDS\\ZVUK2.WAV", "SOUNDS/ZVUK2.WAV"},
        NameCase{"LowerCaseAsked", {"SOUNDS/ZVUK2.WAV"}, "SOUNDS\\zvuk2.wav", "SOUNDS/ZVUK2.WAV"},
        NameCase{
            "FolderInOtherCase", {"sounds/Zvuk2.wav"}, "SOUNDS\\ZVUK2.WAV", "sounds/Zvuk2.wav"},
        NameCase{"ExtensionInOtherCase", {"Flare2.dds"}, "flare2.DDS", "Flare2.dds"},
        NameCase{"ExactBeatsOtherCase", {"a.bmp", "A.BMP"}, "a.bmp", "a.bmp"},
        NameCase{"LeastOfSeveralCases", {"a.bmp", "A.BMP"}, "A.bmp", "A.BMP"},
        NameCase{"DotComponents", {"d/T.bmp"}, ".\\D\\..\\d\\t.BMP", "./d/../d/T.bmp"},
        NameCase{"Missing", {"SOUNDS/ZVUK2.WAV"}, "SOUNDS\\ZVUK3.WAV", ""},
        NameCase{"MissingFolder", {"SOUNDS/ZVUK2.WAV"}, "SOUND\\ZVUK2.WAV", ""},
        NameCase{"NoName", {}, "", ""}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(FileSearch, AddedDirectoriesAreSearchedAfterTheWorkingDirectoryInTheirOrder) {
    touch("data1/SOUNDS/ZVUK1.WAV");
    touch("data2/SOUNDS/ZVUK1.WAV");
    touch("data2/T12.bmp");
    touch("Flare2.dds");
    touch("data1/Flare2.dds");
    addFileSearchDirectory("data1");
    // The trailing slash must not be doubled: the result below is "data2/T12.bmp".
    addFileSearchDirectory("data2/");
    // Both added directories hold this file, and the one added first wins.
    EXPECT_EQ(findGameFile("SOUNDS\\zvuk1.wav"), "data1/SOUNDS/ZVUK1.WAV");
    EXPECT_EQ(findGameFile("t12.BMP"), "data2/T12.bmp");
    // The copy in the working directory hides the one in data1.
    EXPECT_EQ(findGameFile("Flare2.dds"), "Flare2.dds");
    EXPECT_EQ(findGameFile("other.dds"), "");
    // An absolute path is taken as it stands, with no search directory put in front of it.
    std::string absolute = (directory.path() / "data2" / "T12.bmp").string();
    EXPECT_EQ(findGameFile(absolute.c_str()), absolute);
    clearFileSearchDirectories();
    // The file is still in data2; only the list that led to it is gone.
    EXPECT_EQ(findGameFile("t12.bmp"), "");
}

// What may stand under a game file's name.
struct FileKind {
    const char* label;
    void (*make)(const char* name);
    // Whether the readers are expected to succeed on it.
    bool regular;
    // The expected wErrorRet, compared only when the reader is openSound.
    UINT mmioError;
};

void makeBmp(const char* name) {
    writeBmp(name, 2, 2, 0x123456);
}
void makeLinkToBmp(const char* name) {
    writeBmp("target.bmp", 2, 2, 0x123456);
    fs::create_symlink("target.bmp", name);
}
void makeNothing(const char*) {}
void makeDanglingLink(const char* name) {
    fs::create_symlink("gone.bmp", name);
}
// A plain open of a FIFO for reading waits for a writer, and none comes here. The assertion
// returns from this helper only, so after a failure the test body still runs on, already marked as
// failed.
void makeFifo(const char* name) {
    ASSERT_EQ(mkfifo(name, 0600), 0);
}
// Reading /dev/zero never reaches an end, so a reader that waits for one would not return.
void makeDevice(const char* name) {
    fs::create_symlink("/dev/zero", name);
}
void makeDirectory(const char* name) {
    fs::create_directory(name);
}
// The two links name each other, so following them never arrives at a file. Unlike a dangling link
// this counts as something that cannot be opened, not as something missing.
void makeLoop(const char* name) {
    fs::create_symlink(std::string(name) + ".other", name);
    fs::create_symlink(name, std::string(name) + ".other");
}
// bind creates the entry in the file system, and it stays there after the descriptor is closed.
// The name must fit in sun_path, since snprintf would cut a longer one short.
void makeSocket(const char* name) {
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    snprintf(address.sun_path, sizeof address.sun_path, "%s", name);
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    close(fd);
}

// Where nothing stands at the name or at the end of its link, the error is MMIOERR_FILENOTFOUND;
// where something other than a regular file stands there, it is MMIOERR_CANNOTOPEN.
const FileKind FILE_KINDS[] = {
    {"RegularFile", makeBmp, true, MMSYSERR_NOERROR},
    {"LinkToRegularFile", makeLinkToBmp, true, MMSYSERR_NOERROR},
    {"Missing", makeNothing, false, MMIOERR_FILENOTFOUND},
    {"DanglingLink", makeDanglingLink, false, MMIOERR_FILENOTFOUND},
    {"Fifo", makeFifo, false, MMIOERR_CANNOTOPEN},
    {"Device", makeDevice, false, MMIOERR_CANNOTOPEN},
    {"Directory", makeDirectory, false, MMIOERR_CANNOTOPEN},
    {"SymlinkLoop", makeLoop, false, MMIOERR_CANNOTOPEN},
    {"Socket", makeSocket, false, MMIOERR_CANNOTOPEN},
};

// GoogleTest finds this overload by the argument's type and prints the label instead of the raw
// bytes of the struct.
void PrintTo(const FileKind& kind, std::ostream* out) {
    *out << kind.label;
}

// Each reader gives whether it read the file, and for the sound services their error.
struct Reader {
    const char* label;
    bool (*read)(const char* name, UINT* mmioError);
};

bool readPicture(const char* name, UINT*) {
    std::vector<uint8_t> bytes;
    return readWholeFile(name, bytes, 1 << 20) && !bytes.empty();
}
bool loadBitmap(const char* name, UINT*) {
    HANDLE bitmap = LoadImageA(nullptr, name, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE);
    return bitmap && DeleteObject(bitmap);
}
bool openSound(const char* name, UINT* mmioError) {
    MMIOINFO info = {};
    HMMIO file = mmioOpenA(name, &info, MMIO_ALLOCBUF | MMIO_READ);
    *mmioError = info.wErrorRet;
    // A null handle ends the expression before mmioClose, and a file that opens but does not close
    // properly counts as not read.
    return file && mmioClose(file, 0) == MMSYSERR_NOERROR;
}
bool openDescriptor(const char* name, UINT*) {
    int fd = openGameFile(name);
    return fd >= 0 && close(fd) == 0;
}

void PrintTo(const Reader& reader, std::ostream* out) {
    *out << reader.label;
}

const Reader READERS[] = {
    {"WholeFile", readPicture},
    {"Bitmap", loadBitmap},
    {"Mmio", openSound},
    {"Descriptor", openDescriptor},
};

class FileKinds : public FileSearch,
                  public ::testing::WithParamInterface<std::tuple<FileKind, Reader>> {};

// In a child process of its own with an alarm: a reader that blocks is killed and fails.
TEST_P(FileKinds, OnlyRegularFilesAreReadAndNothingBlocks) {
    const auto& [kind, reader] = GetParam();
    kind.make("Game.BMP");
    UINT expectedError = kind.mmioError;
    auto readsAsExpected = [&](const char* name) {
        // No kind expects 12345, so openSound passes only if it has stored an error value of its
        // own.
        UINT error = 12345;
        bool read = reader.read(name, &error);
        return read == kind.regular && (reader.read != openSound || error == expectedError);
    };
    // The entry is made before the child starts. A reader that hangs is ended by SIGALRM after
    // five seconds, which is no exit with code 0. _exit skips the exit handlers and the buffered
    // output the child has inherited from the parent. Asking for both spellings takes the exact
    // match and the match without regard to case through the same reader.
    EXPECT_EXIT(
        {
            alarm(5);
            _exit(readsAsExpected("Game.BMP") && readsAsExpected("game.bmp") ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(Cases, FileKinds,
                         ::testing::Combine(::testing::ValuesIn(FILE_KINDS),
                                            ::testing::ValuesIn(READERS)),
                         [](const auto& info) {
                             // The joined labels name the test, as in "FifoMmio", so they must
                             // stay unique and free of spaces.
                             return std::string(std::get<0>(info.param).label) +
                                    std::get<1>(info.param).label;
                         });

} // namespace
