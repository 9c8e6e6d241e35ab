// --first-to: the rounds to win the match for this start, and the values it refuses; the
// help names it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/parsed_arguments.h"

namespace {

// A Play row is judged by `firstTo` and an Error row by `error`; the other of the two is not
// compared for that row.
struct Case {
    std::vector<const char*> arguments;
    ParseResult result;
    int firstTo;
    const char* error; // a part of the error line
};

// With no option the expected value is -1, which stays distinct from 0, the endless match. The
// edges 0 and 99 are taken and 100 is refused. The text counts as well as the number: '0003' and '
// 3' are refused although both would read as 3.
const Case CASES[] = {
    {{}, ParseResult::Play, -1, ""},
    {{"--first-to", "3"}, ParseResult::Play, 3, ""},
    {{"--first-to=10"}, ParseResult::Play, 10, ""},
    {{"--first-to=0"}, ParseResult::Play, 0, ""},
    {{"--first-to=99", "--bot"}, ParseResult::Play, 99, ""},
    {{"--first-to=100"}, ParseResult::Error, -1, "from 0 (endless) to 99, not '100'"},
    {{"--first-to=0003"}, ParseResult::Error, -1, "not '0003'"},
    {{"--first-to=-1"}, ParseResult::Error, -1, "not '-1'"},
    {{"--first-to=3x"}, ParseResult::Error, -1, "not '3x'"},
    {{"--first-to", " 3"}, ParseResult::Error, -1, "not ' 3'"},
    {{"--first-to"}, ParseResult::Error, -1, "--first-to needs N"},
};

TEST(MatchLengthOptions, EachArgumentListGivesItsMatchLengthOrItsError) {
    for (const Case& c : CASES) {
        SCOPED_TRACE(argumentText(c.arguments));
        ParsedArguments parsed = parseArguments(c.arguments);
        EXPECT_EQ(parsed.result, c.result);
        // `error` is searched for as a part, so a row need only hold the words that tell its error
        // from the others.
        if (c.result == ParseResult::Error)
            EXPECT_NE(parsed.error.find(c.error), std::string::npos) << parsed.error;
        else
            EXPECT_EQ(parsed.line.firstTo, c.firstTo);
    }
}

TEST(MatchLengthOptions, TheHelpNamesTheOption) {
    EXPECT_NE(helpText().find("--first-to N"), std::string::npos);
}

} // namespace
