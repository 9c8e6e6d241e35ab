// The command line: each option in its long forms, and the errors that end in the help.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/parsed_arguments.h"

namespace {

// Checks how the parser splits options from their values, using the record and replay paths as the
// visible result, and then that the help mentions the options and controls. The paths are compared
// in refused rows as well, which shows what was accepted before the error.
struct Case {
    std::vector<const char*> arguments;
    ParseResult result;
    std::string record;
    std::string replay;
    const char* error; // a part of the error line
};

// A separate value is taken even when it starts with dashes, as in "--odd name", and only the
// first equals sign splits an option, so "--replay=c=d.rec" names the file "c=d.rec". An option
// must match in full: "--helpful" is not "--help". In the last row the second path is refused
// before it is stored, so replay stays empty.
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
    {{"--record"}, ParseResult::Error, "", "", "--record needs FILE"},
    {{"--replay="}, ParseResult::Error, "", "", "--replay needs FILE"},
    {{"--help=yes"}, ParseResult::Error, "", "", "--help takes no value"},
    {{"--record", "a", "--replay", "b"}, ParseResult::Error, "a", "", "cannot be given together"},
};

TEST(CommandLine, EachArgumentListGivesItsOptionsOrItsError) {
    for (const Case& c : CASES) {
        SCOPED_TRACE(argumentText(c.arguments));
        ParsedArguments parsed = parseArguments(c.arguments);
        EXPECT_EQ(parsed.result, c.result);
        EXPECT_EQ(parsed.line.recordPath, c.record);
        EXPECT_EQ(parsed.line.replayPath, c.replay);
        if (c.result == ParseResult::Error) {
            EXPECT_NE(parsed.error.find(c.error), std::string::npos) << parsed.error;
        }
        // Checked for accepted lists too, not only for errors.
        EXPECT_EQ(parsed.error.find('\n'), std::string::npos) << "the error is one line";
    }
}

TEST(CommandLine, TheHelpNamesEveryOptionAndTheControls) {
    std::string help = helpText();
    // Searched for word for word, so the help and this list have to change together.
    for (const char* part : {"--help", "--record FILE", "--replay FILE", "Return after a wreck",
                             "numpad 7 and 9", "Ctrl fires", "Right and Left change the speed"})
        EXPECT_NE(help.find(part), std::string::npos) << part;
}

} // namespace
