// Every message survives encoding and decoding; every malformed one is refused.
#include <gtest/gtest.h>

#include "net/messages.h"

namespace {

std::vector<Message> everyKind() {
    InputsMessage inputs{17, 9, -3, {{0x81, INPUT_PAUSE}, {0xff, 0}, {0, INPUT_NEW_ROUND}}};
    // The run ends exactly at MAX_STEP: the first step plus the number of inputs may equal it but
    // not pass it.
    InputsMessage fullWindow{0, MAX_STEP - MAX_INPUT_WINDOW, 127,
                             std::vector<PlayerInput>(MAX_INPUT_WINDOW, {7, INPUT_FLAGS_KNOWN})};
    DigestsMessage digests{40, {0x0123456789abcdefull, 0, ~0ull}};
    // The values sit at the edges of what may be sent: empty and longest builds, step MAX_STEP,
    // full runs. A rejoining hello with seed 0 must stay apart from one with no seed. A 1000-byte
    // transfer splits at 0, 480 and 960, the last chunk carrying 40 bytes. The final entry needs
    // MAX_TRANSFER_BYTES - 64 to be a multiple of 480, so a changed cap may mean changing it too.
    return {HelloMessage{PROTOCOL_VERSION, "1.0 g++12 abc123", std::nullopt},
            HelloMessage{PROTOCOL_VERSION, "duel", 0},
            HelloMessage{PROTOCOL_VERSION, "", 0xfedcba98},
            RefuseMessage{RefuseReason::OVER, 1, "duel"},
            WelcomeMessage{PROTOCOL_VERSION, std::string(MAX_BUILD_IDENTITY, '~'), 0xdeadbeef},
            RefuseMessage{RefuseReason::BUILD, 65535, ""},
            inputs,
            fullWindow,
            digests,
            DigestsMessage{0, std::vector<uint64_t>(MAX_DIGEST_RUN, 5)},
            LeaveMessage{LeaveReason::DESYNC, MAX_STEP},
            PingMessage{0xffffffff},
            PongMessage{1},
            WatchMessage{PROTOCOL_VERSION, "watching build"},
            WatchStartMessage{255, 0xfeedf00d, 0, 0},
            WatchStartMessage{1, 2, MAX_STEP, 0xffffffff},
            WatchInputsMessage{3, 12, {{PlayerInput{1, INPUT_PAUSE}, PlayerInput{2, 0}}}},
            WatchInputsMessage{0, MAX_STEP - MAX_WATCH_RUN,
                               std::vector<std::array<PlayerInput, 2>>(
                                   MAX_WATCH_RUN, {PlayerInput{0xff, INPUT_FLAGS_KNOWN},
                                                   PlayerInput{0, INPUT_NEW_ROUND}})},
            WatchHoldsMessage{7, MAX_STEP},
            WatchersMessage{0},
            WatchersMessage{MAX_WATCHERS},
            ResumeMessage{PROTOCOL_VERSION, "duel", 7, 0xfeedface, MAX_STEP},
            TransferChunkMessage{3, 1000, 480, ~0ull, std::vector<unsigned char>(480, 0xab)},
            TransferChunkMessage{3, 1000, 960, 1, std::vector<unsigned char>(40, 1)},
            TransferChunkMessage{0, MAX_TRANSFER_BYTES, MAX_TRANSFER_BYTES - 64, 0,
                                 std::vector<unsigned char>(64, 2)}};
}

// A transfer chunk's bytes: its header fields, then `length` and that many bytes.
std::vector<unsigned char> chunkBytes(uint32_t total, uint32_t offset, uint16_t length,
                                      size_t carried) {
    // Type 10, then 1 in the four-byte first field. `length` is what the chunk claims and
    // `carried` what really follows, so a case can make them disagree.
    std::vector<unsigned char> b = {10, 1, 0, 0, 0};
    // Numbers go low byte first: a total of 1000, 0x3e8, becomes e8 03 00 00.
    for (uint32_t field : {total, offset})
        for (int i = 0; i < 4; ++i)
            b.push_back(static_cast<unsigned char>(field >> (8 * i)));
    // Filler for the 64-bit field between offset and length. decodeMessage() does not check it
    // against the carried bytes, as the made-up values in everyKind() show.
    b.resize(b.size() + 8, 0x5a);
    b.push_back(static_cast<unsigned char>(length));
    b.push_back(static_cast<unsigned char>(length >> 8));
    b.resize(b.size() + carried, 7);
    return b;
}

// Messages are compared by their encoding, so only what is sent counts; the index also tells the
// kinds apart.
bool same(const Message& a, const Message& b) {
    return encodeMessage(a) == encodeMessage(b) && a.index() == b.index();
}

TEST(Messages, EveryKindDecodesToWhatWasEncoded) {
    for (const Message& message : everyKind()) {
        std::vector<unsigned char> bytes = encodeMessage(message);
        SCOPED_TRACE(testing::PrintToString(bytes));
        // Keeps the limits in step with each other: the fullest runs in everyKind() must still fit
        // one message.
        ASSERT_LE(bytes.size(), MAX_MESSAGE_BYTES);
        std::optional<Message> decoded = decodeMessage(bytes.data(), bytes.size());
        ASSERT_TRUE(decoded);
        EXPECT_TRUE(same(*decoded, message));
    }
    // Field by field for one, so that a symmetric mistake in both directions shows.
    std::vector<unsigned char> bytes = encodeMessage(InputsMessage{17, 9, -3, {{0x81, 1}}});
    auto decoded = std::get<InputsMessage>(*decodeMessage(bytes.data(), bytes.size()));
    EXPECT_EQ(decoded.received, 17u);
    EXPECT_EQ(decoded.firstStep, 9u);
    EXPECT_EQ(decoded.advantage, -3);
    EXPECT_EQ(decoded.inputs, (std::vector<PlayerInput>{{0x81, 1}}));
    // Type 4, then 17 and 9 in four bytes each, low byte first, the advantage -3 as 0xfd, a count
    // of 1 and the input's two bytes. Writing the bytes out pins the layout itself, which a round
    // trip cannot.
    EXPECT_EQ(bytes, (std::vector<unsigned char>{4, 17, 0, 0, 0, 9, 0, 0, 0, 0xfd, 1, 0x81, 1}));
}

TEST(Messages, EveryCutAndEveryExtraByteIsRefused) {
    for (const Message& message : everyKind()) {
        std::vector<unsigned char> bytes = encodeMessage(message);
        SCOPED_TRACE(testing::PrintToString(bytes));
        // Only a hello that asks to come back into a match has a shorter form: the plain hello
        // without the match's seed.
        const HelloMessage* hello = std::get_if<HelloMessage>(&message);
        // For every other message this is the full size, which the loop stops short of, so each
        // cut must be refused. The rejoining hello "duel" takes 12 bytes: type, two of version,
        // length, four letters and four of seed. Cut at 8 it reads as a plain hello.
        size_t plainHello = hello && hello->rejoining ? bytes.size() - 4 : bytes.size();
        for (size_t size = 0; size < bytes.size(); ++size)
            EXPECT_EQ(decodeMessage(bytes.data(), size).has_value(), size == plainHello) << size;
        // One byte too many is refused after a plain hello too, since it makes no whole seed.
        bytes.push_back(0);
        EXPECT_FALSE(decodeMessage(bytes.data(), bytes.size()));
    }
}

struct Malformed {
    const char* what;
    std::vector<unsigned char> bytes;
};

class MalformedMessage : public testing::TestWithParam<Malformed> {};

TEST_P(MalformedMessage, IsRefused) {
    const std::vector<unsigned char>& bytes = GetParam().bytes;
    EXPECT_FALSE(decodeMessage(bytes.data(), bytes.size()));
}

std::vector<unsigned char> oversized() {
    std::vector<unsigned char> bytes = encodeMessage(PingMessage{});
    bytes.resize(MAX_MESSAGE_BYTES + 1);
    return bytes;
}

// Steps are written low byte first: 1, 0, 0, 0x40 is 0x40000001, above MAX_STEP. The watched
// inputs starting at 0x3fffffff are refused because a run of two passes the last step. Chunks must
// start at a multiple of 480 below the total and carry 480 bytes or the rest: at 960 of 1000 that
// is 40.
INSTANTIATE_TEST_SUITE_P(
    Cases, MalformedMessage,
    testing::Values(
        Malformed{"unknown type 0", {0, 0, 0, 0, 0}}, Malformed{"unknown type 11", {11, 0, 0, 0, 0}},
        Malformed{"control character in a build", {1, 1, 0, 2, 'a', '\n'}},
        Malformed{"byte above ASCII in a build", {1, 1, 0, 1, 0xe9}},
        Malformed{"build longer than allowed",
                  [] {
                      std::vector<unsigned char> b = {1, 1, 0, MAX_BUILD_IDENTITY + 1};
                      b.resize(b.size() + MAX_BUILD_IDENTITY + 1, 'a');
                      return b;
                  }()},
        Malformed{"refusal reason 0", {3, 0, 1, 0, 0}},
        Malformed{"refusal reason 5", {3, 5, 1, 0, 0}},
        Malformed{"a hello with part of a match to come back into",
                  {1, 1, 0, 1, 'a', 7, 0, 0}},
        Malformed{"no inputs", {4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        Malformed{"more inputs than the window",
                  [] {
                      // Two bytes follow for each input the count promises, so the refusal comes
                      // from the window's limit and not from missing bytes.
                      std::vector<unsigned char> b = {
                          4, 0, 0, 0, 0, 0, 0, 0, 0, 0, MAX_INPUT_WINDOW + 1};
                      b.resize(b.size() + 2 * (MAX_INPUT_WINDOW + 1), 0);
                      return b;
                  }()},
        Malformed{"unknown input flag", {4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 4}},
        Malformed{"first step beyond the last", {4, 0, 0, 0, 0, 1, 0, 0, 0x40, 0, 1, 0, 0}},
        Malformed{"received beyond the last", {4, 1, 0, 0, 0x40, 0, 0, 0, 0, 0, 1, 0, 0}},
        Malformed{"no digests", {5, 0, 0, 0, 0, 0}},
        Malformed{"more digests than a run", {5, 0, 0, 0, 0, MAX_DIGEST_RUN + 1}},
        Malformed{"leaving for reason 3", {6, 3, 0, 0, 0, 0}},
        Malformed{"leaving at a step beyond the last", {6, 1, 1, 0, 0, 0x40}},
        Malformed{"larger than a message", oversized()},
        Malformed{"unknown type 15", {15, 0, 0, 0, 0}},
        Malformed{"unknown type 21", {21, 0, 0, 0, 0}},
        Malformed{"no watched inputs", {18, 0, 0, 0, 0, 0, 0}},
        Malformed{"more watched inputs than a run",
                  [] {
                      // Four bytes a step here: two for each of the two players.
                      std::vector<unsigned char> b = {18, 0, 0, 0, 0, 0, MAX_WATCH_RUN + 1};
                      b.resize(b.size() + 4 * (MAX_WATCH_RUN + 1), 0);
                      return b;
                  }()},
        Malformed{"watched inputs beyond the last step", {18, 0, 0xff, 0xff, 0xff, 0x3f, 2, 0, 0, 0, 0, 0, 0, 0, 0}},
        Malformed{"unknown flag in a watched input", {18, 0, 0, 0, 0, 0, 1, 0, 0, 0, 4}},
        Malformed{"watcher holding beyond the last step", {19, 0, 1, 0, 0, 0x40}},
        Malformed{"more watchers than room", {20, MAX_WATCHERS + 1}},
        Malformed{"control character in a watcher's build", {16, 1, 0, 1, 7}},
        Malformed{"watch start at a step without a transfer",
                  {17, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}},
        Malformed{"watch start beyond the last step",
                  {17, 0, 0, 0, 0, 0, 1, 0, 0, 0x40, 1, 0, 0, 0}},
        Malformed{"resuming at a step beyond the last",
                  {9, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x40}},
        Malformed{"chunk of an empty transfer", chunkBytes(0, 0, 0, 0)},
        Malformed{"chunk of a transfer above the cap",
                  chunkBytes(MAX_TRANSFER_BYTES + 1, 0, 480, 480)},
        Malformed{"chunk between the chunking's places", chunkBytes(1000, 100, 480, 480)},
        Malformed{"chunk at the transfer's end", chunkBytes(960, 960, 0, 0)},
        Malformed{"chunk beyond the transfer's end", chunkBytes(960, 1440, 480, 480)},
        Malformed{"short chunk before the end", chunkBytes(1000, 0, 100, 100)},
        Malformed{"last chunk longer than the rest", chunkBytes(1000, 960, 480, 480)},
        Malformed{"chunk whose length exceeds what it carries", chunkBytes(1000, 960, 40, 39)}),
    [](const testing::TestParamInfo<Malformed>& info) {
        // googletest takes only letters, digits and underscores in names and needs them unique, so
        // two cases must not differ in punctuation alone: "unknown type 0" becomes unknown_type_0.
        // The cast is needed because isalnum is undefined for negative char values.
        std::string name = info.param.what;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });

// Spaces may stand in a build and a tab may not; a build of exactly the longest length still
// passes. everyKind() shows that an empty one can be sent too.
TEST(Messages, BuildIdentitiesThatTheEncodingCanCarry) {
    EXPECT_TRUE(validBuildIdentity("duel 1 RelWithDebInfo g++ 12.2.0"));
    EXPECT_TRUE(validBuildIdentity(std::string(MAX_BUILD_IDENTITY, 'x')));
    EXPECT_FALSE(validBuildIdentity(std::string(MAX_BUILD_IDENTITY + 1, 'x')));
    EXPECT_FALSE(validBuildIdentity("tab\there"));
}

} // namespace
