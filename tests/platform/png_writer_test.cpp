// The screenshots' PNG files written off the frame loop: the caller goes on while the picture
// is encoded, and hears of each file, in order, on its own thread.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <future>
#include <thread>
#include <vector>

#include "platform/screen_capture.h"
#include "tests/support/test_files.h"

namespace {

// Pictures are handed to writePngLater with a callback that notes the outcome in a vector of the
// test, and the callbacks run when the test calls deliverWrittenPngs. The vectors must therefore
// outlive the deliveries, which deliverAll repeats until no write is pending. One test holds a
// write open to show that the caller is not held up; the other mixes good and failing writes and
// checks their order.
screen_capture::RgbImage picture(int width, int height) {
    screen_capture::RgbImage image;
    image.width = width;
    image.height = height;
    image.rgb.assign(size_t(width) * height * 3, 0x80);
    return image;
}

// Delivers finished writes until none is pending, for at most a minute.
void deliverAll() {
    auto end = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    // The deadline turns a write that does not finish into a failed check instead of a hung test.
    while (screen_capture::pngWritesPending() && std::chrono::steady_clock::now() < end) {
        screen_capture::deliverWrittenPngs();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    screen_capture::deliverWrittenPngs();
}

TEST(PngWriter, TheCallerGoesOnWhileTheFileCannotYetBeWritten) {
    // A FIFO nobody reads: writing the file cannot finish until the test reads it.
    TemporaryWorkingDirectory folder;
    std::string path = (folder.path() / "held.png").string();
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    std::vector<bool> done;
    // Called on another thread, so a call that blocks shows up as a timeout here. The future's
    // destructor waits for that thread, which is why the check below does not end the test: the
    // FIFO must still be read to let it go.
    auto handedOver = std::async(std::launch::async, [&] {
        screen_capture::writePngLater(picture(1920, 1080), path,
                                      [&](bool written) { done.push_back(written); });
    });
    bool wentOn = handedOver.wait_for(std::chrono::minutes(1)) == std::future_status::ready;
    EXPECT_TRUE(wentOn) << "the call waited for the file to be written";
    screen_capture::deliverWrittenPngs();
    EXPECT_TRUE(done.empty()) << "the file was reported before it was written";

    // Opening a FIFO for reading waits for a writer to open the other end, and lets a writer
    // waiting there go on.
    int reader = open(path.c_str(), O_RDONLY);
    ASSERT_GE(reader, 0);
    std::vector<unsigned char> bytes;
    unsigned char buffer[65536];
    // The read gives 0 once the writer has closed its end, so the loop gathers the whole file.
    for (ssize_t read; (read = ::read(reader, buffer, sizeof buffer)) > 0;)
        bytes.insert(bytes.end(), buffer, buffer + read);
    close(reader);
    ASSERT_GE(bytes.size(), 8u);
    // A PNG file begins with a byte that is not ASCII, followed by these three letters.
    EXPECT_EQ(bytes[1], 'P');
    EXPECT_EQ(bytes[2], 'N');
    EXPECT_EQ(bytes[3], 'G');
    deliverAll();
    EXPECT_EQ(done, std::vector<bool>{true});
}

TEST(PngWriter, EachFileIsReportedInOrderAndAFailureAsSuch) {
    TemporaryWorkingDirectory folder;
    std::vector<std::pair<std::string, bool>> done;
    const std::vector<std::string> paths = {(folder.path() / "first.png").string(),
                                            (folder.path() / "no/such/folder.png").string(),
                                            (folder.path() / "third.png").string()};
    for (const std::string& path : paths)
        screen_capture::writePngLater(picture(64, 48), path, [&done, path](bool written) {
            done.emplace_back(path, written);
        });
    // A picture without size cannot be written, yet its callback must still come, in its turn.
    screen_capture::writePngLater({}, (folder.path() / "empty.png").string(),
                                  [&done](bool written) { done.emplace_back("empty", written); });
    deliverAll();
    ASSERT_EQ(done.size(), 4u);
    EXPECT_EQ(done[0], std::make_pair(paths[0], true));
    EXPECT_EQ(done[1], std::make_pair(paths[1], false));
    EXPECT_EQ(done[2], std::make_pair(paths[2], true));
    EXPECT_EQ(done[3], std::make_pair(std::string("empty"), false));
    std::ifstream first(paths[0], std::ios::binary);
    EXPECT_TRUE(first.good());
}

} // namespace
