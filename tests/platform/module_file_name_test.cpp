// GetModuleFileNameA: the running test program's own absolute path, cut to the buffer as
// Win32 cuts it, and nothing for another module.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/win32.h"

namespace {

// The cases give buffer size, return value and text length as functions of the real path's length,
// so they hold wherever the program lies. The first test runs each case on a buffer prefilled with
// x and checks the returned count, then either the text or that the x's are untouched. The second
// passes the program's own handle instead of null. Both compare with ownPath, which resolves the
// link once and keeps the result.
const std::string& ownPath() {
    static const std::string path = std::filesystem::canonical("/proc/self/exe").string();
    return path;
}

// Sizes and results as functions of the whole path's length.
struct NameCase {
    const char* what;
    int (*size)(int whole);
    bool foreignModule;
    int (*result)(int whole);
    // Null where the call must leave the buffer alone.
    int (*textLength)(int whole);
};

const NameCase CASES[] = {
    {"room for the whole path and its end", [](int w) { return w + 1; }, false,
     [](int w) { return w; }, [](int w) { return w; }},
    {"one byte short: cut, the size returned", [](int w) { return w; }, false,
     [](int w) { return w; }, [](int w) { return w - 1; }},
    {"five bytes: four letters and the end", [](int) { return 5; }, false, [](int) { return 5; },
     [](int) { return 4; }},
    {"one byte: only the end", [](int) { return 1; }, false, [](int) { return 1; },
     [](int) { return 0; }},
    {"no room at all", [](int) { return 0; }, false, [](int) { return 0; }, nullptr},
    {"another module", [](int w) { return w + 1; }, true, [](int) { return 0; }, nullptr},
};

TEST(ModuleFileName, IsTheProgramsOwnPathCutToTheBuffer) {
    const int whole = static_cast<int>(ownPath().size());
    for (const NameCase& c : CASES) {
        SCOPED_TRACE(c.what);
        // Sixteen spare bytes hold the largest size asked for, whole + 1, and the x's reveal a
        // write.
        std::string buffer(whole + 16, 'x');
        // The buffer's address serves as a non-null handle that belongs to no module.
        HMODULE module = c.foreignModule ? reinterpret_cast<HMODULE>(&buffer) : nullptr;
        EXPECT_EQ(GetModuleFileNameA(module, buffer.data(), static_cast<DWORD>(c.size(whole))),
                  static_cast<DWORD>(c.result(whole)));
        if (c.textLength)
            EXPECT_EQ(std::string(buffer.c_str()), ownPath().substr(0, c.textLength(whole)));
        else
            EXPECT_EQ(buffer, std::string(whole + 16, 'x')) << "the buffer was written";
    }
}

TEST(ModuleFileName, TheProgramsHandleNamesTheProgramToo) {
    char buffer[4096];
    ASSERT_GT(GetModuleFileNameA(GetModuleHandleA(nullptr), buffer, sizeof buffer), 0u);
    EXPECT_EQ(std::string(buffer), ownPath());
}

} // namespace
