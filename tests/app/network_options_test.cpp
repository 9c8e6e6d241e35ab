// The network options on the command line: --host with or without its port, --join with an
// address and maybe a port, and the combinations refused.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/command_line.h"

namespace {

// The arguments after the program's name, as the command line gives them.
ParseResult parse(const std::vector<const char*>& arguments, CommandLine& line,
                  std::string& error) {
    // The parser expects the program's name in front, as `main` receives it. Only pointers are
    // copied, which suffices because the tables hold string literals that live as long as the
    // program.
    std::vector<const char*> argv = {"duel"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return parseCommandLine(static_cast<int>(argv.size()), argv.data(), line, error);
}

// Joins the arguments into one line for the failure trace, so a failing row can be told from its
// neighbours.
std::string spaced(const std::vector<const char*>& arguments) {
    std::string text;
    for (const char* argument : arguments)
        text += std::string(argument) + " ";
    return text;
}

// `result`, `host` and `join` are checked for each row, refused ones included. `address` and
// `port` count only where the result is not Error, and `error` only where it is.
struct Case {
    std::vector<const char*> arguments;
    ParseResult result;
    bool host;
    bool join;
    const char* address;
    uint16_t port;
    const char* error; // a part of the error line
};

// Without a port the expected one is 24680. `--host` takes the next word as its port unless that
// is another option: `--host --help` keeps 24680 and gives Help. The Error rows also fix how far
// parsing got: `--host 0` has already set `host` when its port is refused, while `--host=` fails
// for want of a value and leaves it false. A mistyped code gets its own message and not the one
// for a bad address.
const Case CASES[] = {
    {{"--host"}, ParseResult::Play, true, false, "", 24680, ""},
    {{"--host", "3000"}, ParseResult::Play, true, false, "", 3000, ""},
    {{"--host=65535"}, ParseResult::Play, true, false, "", 65535, ""},
    {{"--host", "--help"}, ParseResult::Help, true, false, "", 24680, ""},
    {{"--host", "0"}, ParseResult::Error, true, false, "", 0, "not a number from 1 to 65535"},
    {{"--host=port"}, ParseResult::Error, true, false, "", 0, "not a number from 1 to 65535"},
    {{"--host="}, ParseResult::Error, false, false, "", 0, "--host needs PORT"},
    {{"--join", "192.168.1.20"}, ParseResult::Play, false, true, "192.168.1.20", 24680, ""},
    {{"--join=duel.example:4000"}, ParseResult::Play, false, true, "duel.example", 4000, ""},
    {{"--join"}, ParseResult::Error, false, false, "", 0, "--join needs ADDRESS[:PORT]"},
    {{"--join", "10.0.0.1:70000"}, ParseResult::Error, false, true, "", 0, "is not an ADDRESS"},
    {{"--join", "0000-0000-0000-0000-0000-0000-001"}, ParseResult::Error, false, true, "", 0,
     "is mistyped"},
    {{"--host", "--join", "x"}, ParseResult::Error, true, true, "", 0, "only one of"},
    {{"--record", "a.rec", "--host"}, ParseResult::Play, true, false, "", 24680, ""},
    {{"--join", "x", "--record=b.rec"}, ParseResult::Play, false, true, "x", 24680, ""},
    {{"--join", "x", "--replay", "b.rec"}, ParseResult::Error, false, true, "x", 0, "only one of"},
    {{"--join", "x", "--secret=abcdefghjkmnpqrs"}, ParseResult::Play, false, true, "x", 24680, ""},
    {{"--join", "x", "--secret", "ABCD"}, ParseResult::Error, false, true, "", 0, "pass phrase"},
    {{"--secret", "ABCD-EFGH-JKMN-PQRS"}, ParseResult::Error, false, false, "", 0, "with --join"},
    {{"--host", "--unprotected"}, ParseResult::Play, true, false, "", 24680, ""},
    {{"--join", "x", "--unprotected"}, ParseResult::Error, false, true, "", 0, "with --host"},
    {{"--join", "::1"}, ParseResult::Error, false, true, "", 0, "IPv6"},
    {{"--join", "[fe80::1]:3000"}, ParseResult::Error, false, true, "", 0, "IPv6"},
};

// One table drives the whole parse, with a fresh `CommandLine` for each row so that no flag
// carries over from the row before.
TEST(NetworkOptions, EachArgumentListGivesItsNetworkMatchOrItsError) {
    for (const Case& c : CASES) {
        SCOPED_TRACE(spaced(c.arguments));
        CommandLine line;
        std::string error;
        // A wrong result ends the whole test, not just this row, so later rows go unchecked until
        // it passes; the parser's error is printed to show why.
        ASSERT_EQ(parse(c.arguments, line, error), c.result) << error;
        EXPECT_EQ(line.host, c.host);
        EXPECT_EQ(line.join, c.join);
        // What a refused line leaves in the address and port is not compared; the rows' values
        // there are only fillers.
        if (c.result == ParseResult::Error) {
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
            continue;
        }
        EXPECT_EQ(line.joinAddress, c.address);
        EXPECT_EQ(line.port, c.port);
    }
}

// Unlike `Case`, this has no `host` or `join` columns: an accepted watch row must always set
// `watch` and leave `join` false, so the test checks that directly.
struct WatchCase {
    std::vector<const char*> arguments;
    ParseResult result;
    const char* address;
    uint16_t port;
    bool secret;       // a match secret from an invite code or a pass phrase
    const char* error; // a part of the error line
};

// `--record` with `--watch` is listed in both orders because the refusal must not depend on which
// comes first. Port 0 is refused here as it is for `--host`.
const WatchCase WATCH_CASES[] = {
    {{"--watch", "192.168.1.20"}, ParseResult::Play, "192.168.1.20", 24680, false, ""},
    {{"--watch=duel.example:4000", "--secret", "ABCD-EFGH-JKMN-PQRS"}, ParseResult::Play,
     "duel.example", 4000, true, ""},
    {{"--watch"}, ParseResult::Error, "", 0, false, "--watch needs ADDRESS[:PORT]"},
    {{"--watch", "10.0.0.1:0"}, ParseResult::Error, "", 0, false, "is not an ADDRESS"},
    {{"--watch", "0000-0000-0000-0000-0000-0000-001"}, ParseResult::Error, "", 0, false,
     "is mistyped"},
    {{"--watch", "::1"}, ParseResult::Error, "", 0, false, "IPv6"},
    {{"--join", "x", "--watch", "x"}, ParseResult::Error, "", 0, false, "only one of"},
    {{"--watch", "x", "--host"}, ParseResult::Error, "", 0, false, "only one of"},
    {{"--watch", "x", "--record", "a.rec"}, ParseResult::Error, "", 0, false,
     "--record and --watch cannot be given together"},
    {{"--record", "a.rec", "--watch", "x"}, ParseResult::Error, "", 0, false,
     "--record and --watch cannot be given together"},
    {{"--watch", "x", "--bot"}, ParseResult::Error, "", 0, false, "a watcher drives no tank"},
    {{"--watch", "x", "--unprotected"}, ParseResult::Error, "", 0, false, "with --host"},
};

TEST(NetworkOptions, WatchTakesAnAddressOrCodeAndThePassPhrase) {
    for (const WatchCase& c : WATCH_CASES) {
        SCOPED_TRACE(spaced(c.arguments));
        CommandLine line;
        std::string error;
        ASSERT_EQ(parse(c.arguments, line, error), c.result) << error;
        if (c.result == ParseResult::Error) {
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
            continue;
        }
        // Watching shares `joinAddress` and `port` with joining, so the two flags are what tells
        // the modes apart.
        EXPECT_TRUE(line.watch);
        EXPECT_FALSE(line.join);
        EXPECT_EQ(line.joinAddress, c.address);
        EXPECT_EQ(line.port, c.port);
        // A secret can arrive in either of two fields, and one of them being set is enough. The
        // row with `--secret ABCD-EFGH-JKMN-PQRS` expects true; the plain address expects both to
        // be empty.
        EXPECT_EQ(!line.secretPhrase.empty() || line.joinSecret, c.secret);
    }
}

// `printHelp` writes to a `FILE*`, so the test gives it a stream in memory and searches the text
// afterwards.
TEST(NetworkOptions, TheHelpShowsBothWithTheirValues) {
    char* text = nullptr;
    size_t size = 0;
    std::FILE* out = open_memstream(&text, &size);
    printHelp(out);
    // The stream must be closed before `text` and `size` are read, since they are only brought up
    // to date by a flush or close. The buffer then belongs to the caller, so it is copied into
    // `help` and freed.
    std::fclose(out);
    std::string help(text, size);
    std::free(text);
    // Square brackets mark the optional parts, so these strings also pin that the port may be left
    // out while the address may not.
    for (const char* part :
         {"--host [PORT]", "--join ADDRESS[:PORT]", "--watch ADDRESS[:PORT]", "24680", "Network:"})
        EXPECT_NE(help.find(part), std::string::npos) << part;
}

} // namespace
