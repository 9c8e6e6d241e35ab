// The command line: each option in its long forms, and the errors that end in the help.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/command_line.h"

namespace {

struct Case {
    std::vector<const char*> arguments;
    ParseResult result;
    std::string record;
    std::string replay;
    const char* error; // a part of the error line
};

const Case CASES[] = {
    {{}, ParseResult::Play, "", "", ""},
    {{"--help"}, ParseResult::Help, "", "", ""},
    {{"--record", "a.rec"}, ParseResult::Play, "a.rec", "", ""},
    {{"--record=b.rec"}, ParseResult::Play, "b.rec", "", ""},
    {{"--replay", "--odd name"}, ParseResult::Play, "", "--odd name", ""},
    {{"--replay=c=d.rec"}, ParseResult::Play, "", "c=d.rec", ""},
    {{"--replay=x.rec", "--help"}, ParseResult::Help, "", "x.rec", ""},
    {{"--fast"}, ParseResult::Error, "", "", "unknown option '--fast'"},
    {{"--record=a", "--helpful"}, ParseResult::Error, "a", "", "unknown option '--helpful'"},
    {{"-h"}, ParseResult::Error, "", "", "unexpected argument '-h'"},
    {{"match.rec"}, ParseResult::Error, "", "", "unexpected argument 'match.rec'"},
    {{"--"}, ParseResult::Error, "", "", "unexpected argument '--'"},
    {{"--record"}, ParseResult::Error, "", "", "--record needs a FILE"},
    {{"--replay="}, ParseResult::Error, "", "", "--replay needs a FILE"},
    {{"--help=yes"}, ParseResult::Error, "", "", "--help takes no value"},
    {{"--record", "a", "--replay", "b"}, ParseResult::Error, "a", "", "cannot be given together"},
};

TEST(CommandLine, EachArgumentListGivesItsOptionsOrItsError) {
    for (const Case& c : CASES) {
        std::vector<const char*> argv = {"duel"};
        argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
        std::string joined;
        for (const char* a : c.arguments)
            joined += std::string(a) + " ";
        SCOPED_TRACE(joined);
        CommandLine line;
        std::string error;
        EXPECT_EQ(parseCommandLine(static_cast<int>(argv.size()), argv.data(), line, error),
                  c.result);
        EXPECT_EQ(line.recordPath, c.record);
        EXPECT_EQ(line.replayPath, c.replay);
        if (c.result == ParseResult::Error) {
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
        }
        EXPECT_EQ(error.find('\n'), std::string::npos) << "the error is one line";
    }
}

TEST(CommandLine, TheHelpNamesEveryOptionAndTheControls) {
    char* text = nullptr;
    size_t size = 0;
    std::FILE* out = open_memstream(&text, &size);
    printHelp(out);
    std::fclose(out);
    std::string help(text, size);
    std::free(text);
    for (const char* part : {"--help", "--record FILE", "--replay FILE", "Return after a wreck",
                             "numpad 7 and 9", "Ctrl fires", "Right and Left change the speed"})
        EXPECT_NE(help.find(part), std::string::npos) << part;
}

} // namespace
