// A match snapshot survives encoding, chunking and reassembly in any arrival order; the
// reassembly refuses what does not belong to its transfer and never completes on bytes that
// disagree with their check.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>

#include "net/state_transfer.h"

namespace {

// Gives the same bytes for the same size and seed, so a test can build its expected data again.
// The shift keeps neighbouring bytes uneven: seed 1 begins 2, 18, 34. The sequence repeats only
// after 2048 bytes, which leaves the chunks of a 2000-byte transfer different from one another.
std::vector<unsigned char> patterned(size_t size, unsigned seed = 1) {
    std::vector<unsigned char> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<unsigned char>((i * 131 + seed * 17) >> 3);
    return bytes;
}

// One side carries three inputs with differing flags and the other carries none, so the tests
// built on this also cover an input list whose count is zero.
MatchSnapshot sampleSnapshot() {
    MatchSnapshot snapshot;
    snapshot.step = 12345;
    snapshot.state = patterned(3000);
    snapshot.inputs[0] = {{0x81, INPUT_PAUSE}, {0x02, 0}, {0xff, INPUT_NEW_ROUND}};
    snapshot.inputs[1] = {};
    return snapshot;
}

TEST(StateTransfer, SnapshotDecodesToWhatWasEncoded) {
    MatchSnapshot snapshot = sampleSnapshot();
    std::vector<unsigned char> bytes = encodeSnapshot(snapshot);
    // The decoder returns an optional, which has to be asserted before the fields are read through
    // it.
    std::optional<MatchSnapshot> decoded = decodeSnapshot(bytes.data(), bytes.size());
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->step, snapshot.step);
    EXPECT_EQ(decoded->state, snapshot.state);
    EXPECT_EQ(decoded->inputs[0], snapshot.inputs[0]);
    EXPECT_EQ(decoded->inputs[1], snapshot.inputs[1]);
}

TEST(StateTransfer, EveryCutAndEveryExtraByteOfASnapshotIsRefused) {
    MatchSnapshot snapshot = sampleSnapshot();
    // The short state keeps the loop below cheap, as it decodes once for each possible length. The
    // encoding is 12 bytes of header, 40 of state, a count with three 2-byte inputs and a count of
    // none: 60 bytes, so lengths 0 to 59 are tried.
    snapshot.state = patterned(40);
    std::vector<unsigned char> bytes = encodeSnapshot(snapshot);
    // Even a cut that falls between two fields must be refused: at length 59 only the second
    // list's zero count is gone.
    for (size_t size = 0; size < bytes.size(); ++size)
        EXPECT_FALSE(decodeSnapshot(bytes.data(), size)) << size;
    // The opposite case: everything decodes, but one byte is left over, so the decoder has to
    // insist on using up its input exactly.
    bytes.push_back(0);
    EXPECT_FALSE(decodeSnapshot(bytes.data(), bytes.size()));
}

// One way to damage a valid encoding. The text also becomes the test's name, so it must stay
// unique after its punctuation and spaces are replaced.
struct BadSnapshot {
    const char* what;
    void (*spoil)(std::vector<unsigned char>&);
};

class SnapshotField : public testing::TestWithParam<BadSnapshot> {};

// The snapshot of a 2-byte state with one input each: magic, step, size, state, inputs.
TEST_P(SnapshotField, OutOfRangeIsRefused) {
    // Kept tiny so that the cases can name fixed byte positions: magic at 0 to 3, step at 4 to 7,
    // state size at 8 to 11, state at 12 and 13, first count at 14, its input at 15 and 16, second
    // count at 17, its input at 18 and 19. A change to the encoding or to these values moves the
    // positions the cases write to.
    MatchSnapshot snapshot;
    snapshot.step = 5;
    snapshot.state = {9, 9};
    snapshot.inputs[0] = {{1, 0}};
    snapshot.inputs[1] = {{2, 0}};
    std::vector<unsigned char> bytes = encodeSnapshot(snapshot);
    // Shows that the untouched bytes decode, so the refusal after the spoiling can only come from
    // the spoiled field.
    ASSERT_TRUE(decodeSnapshot(bytes.data(), bytes.size()));
    GetParam().spoil(bytes);
    EXPECT_FALSE(decodeSnapshot(bytes.data(), bytes.size()));
}

// Numbers are stored low byte first, so writing the highest byte makes them huge: b[7] = 1 turns
// step 5 into 16777221, and b[11] = 0xff turns state size 2 into 4278190082. With b[17] = 2 the
// second list claims two inputs, 4 bytes, where only 2 follow.
INSTANTIATE_TEST_SUITE_P(
    Cases, SnapshotField,
    testing::Values(
        BadSnapshot{"another magic", [](std::vector<unsigned char>& b) { b[0] ^= 1; }},
        BadSnapshot{"step beyond the last",
                    [](std::vector<unsigned char>& b) { b[7] = 0x01; }},
        BadSnapshot{"state larger than the bytes",
                    [](std::vector<unsigned char>& b) { b[8] = 3; }},
        BadSnapshot{"state size near 4 GiB",
                    [](std::vector<unsigned char>& b) { b[11] = 0xff; }},
        BadSnapshot{"more inputs than carried",
                    [](std::vector<unsigned char>& b) { b[17] = 2; }},
        BadSnapshot{"more inputs than a transfer may carry",
                    [](std::vector<unsigned char>& b) {
                        // As long as the count says, and a second count of none.
                        b[14] = MAX_TRANSFER_INPUTS + 1;
                        // Cuts just after the first count, so that the rest can be rebuilt to
                        // match it.
                        b.resize(15);
                        // Two zero bytes for each claimed input, then one zero byte as the second
                        // count. The length is now consistent, which leaves the cap on inputs as
                        // the only ground for refusal.
                        b.resize(15 + 2 * (MAX_TRANSFER_INPUTS + 1) + 1, 0);
                    }},
        BadSnapshot{"unknown input flag", [](std::vector<unsigned char>& b) { b[16] = 4; }}),
    [](const testing::TestParamInfo<BadSnapshot>& info) {
        std::string name = info.param.what;
        // GoogleTest takes only letters, digits and underscores in these names: "step beyond the
        // last" becomes "step_beyond_the_last". The cast matters because std::isalnum is undefined
        // for negative char values.
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });

// The chunks each go through the message encoding, as they travel.
TransferChunkMessage carried(const TransferChunkMessage& chunk) {
    std::vector<unsigned char> bytes = encodeMessage(chunk);
    // EXPECT rather than ASSERT, because a fatal assertion returns without a value and so cannot
    // be used in a function that returns one.
    EXPECT_LE(bytes.size(), MAX_MESSAGE_BYTES);
    std::optional<Message> message = decodeMessage(bytes.data(), bytes.size());
    EXPECT_TRUE(message && std::holds_alternative<TransferChunkMessage>(*message));
    return message ? std::get<TransferChunkMessage>(*message) : TransferChunkMessage{};
}

enum class Arrival { IN_ORDER, REVERSED, SHUFFLED_TWICE_EACH, FIRST_LOST_THEN_SENT_AGAIN };

struct Delivery {
    const char* what;
    size_t size;
    Arrival arrival;
};

class ChunkDelivery : public testing::TestWithParam<Delivery> {};

TEST_P(ChunkDelivery, ReassemblesTheSameBytes) {
    const Delivery& delivery = GetParam();
    std::vector<unsigned char> bytes = patterned(delivery.size, 3);
    std::vector<TransferChunkMessage> chunks = transferChunks(77, bytes);
    // The chunk count is the size divided by the chunk size, rounded up: one byte gives 1 chunk, a
    // full chunk gives 1, and a byte more gives 2.
    ASSERT_EQ(chunks.size(), (bytes.size() + TRANSFER_CHUNK_BYTES - 1) / TRANSFER_CHUNK_BYTES);
    std::vector<size_t> order(chunks.size());
    std::iota(order.begin(), order.end(), 0);
    // A fixed seed, so that a failing shuffled order comes back on the next run.
    std::mt19937 random(5);
    switch (delivery.arrival) {
    case Arrival::IN_ORDER:
        break;
    case Arrival::REVERSED:
        std::reverse(order.begin(), order.end());
        break;
    case Arrival::SHUFFLED_TWICE_EACH:
        order.insert(order.end(), order.begin(), order.end());
        std::shuffle(order.begin(), order.end(), random);
        break;
    case Arrival::FIRST_LOST_THEN_SENT_AGAIN:
        // Moves the first chunk to the end: 0, 1, 2, 3 would become 1, 2, 3, 0. The assembly must
        // therefore start from a chunk whose offset is not zero.
        order.erase(order.begin());
        order.push_back(0);
        break;
    }
    TransferAssembly assembly(77);
    size_t fresh = 0;
    for (size_t i = 0; i < order.size(); ++i) {
        bool last = i + 1 == order.size();
        // At this point every chunk but the first has been added, so a completion here would mean
        // the gap at the start went unnoticed.
        if (delivery.arrival == Arrival::FIRST_LOST_THEN_SENT_AGAIN && last) {
            EXPECT_FALSE(assembly.complete()) << "complete without its first chunk";
            EXPECT_TRUE(assembly.bytes().empty());
        }
        TransferAssembly::Taken taken = assembly.add(carried(chunks[order[i]]));
        ASSERT_NE(taken, TransferAssembly::Taken::REFUSED) << i;
        // A repeated chunk with the same bytes is accepted but is not NEW, so this counts distinct
        // chunks however often each one arrives.
        fresh += taken == TransferAssembly::Taken::NEW ? 1 : 0;
        // Checked after each chunk: completion comes exactly with the last distinct one, and
        // repeats arriving later do not undo it.
        EXPECT_EQ(assembly.complete(), fresh == chunks.size()) << i;
    }
    EXPECT_EQ(fresh, chunks.size());
    EXPECT_EQ(assembly.total(), bytes.size());
    EXPECT_EQ(assembly.bytes(), bytes);
    EXPECT_EQ(assembly.refused(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChunkDelivery,
    testing::Values(Delivery{"one byte", 1, Arrival::IN_ORDER},
                    Delivery{"one whole chunk", TRANSFER_CHUNK_BYTES, Arrival::IN_ORDER},
                    Delivery{"a byte over a chunk", TRANSFER_CHUNK_BYTES + 1, Arrival::REVERSED},
                    Delivery{"many chunks reversed", 100000, Arrival::REVERSED},
                    Delivery{"many chunks shuffled", 100000, Arrival::SHUFFLED_TWICE_EACH},
                    Delivery{"first chunk lost", 5000, Arrival::FIRST_LOST_THEN_SENT_AGAIN},
                    Delivery{"the largest", MAX_TRANSFER_BYTES, Arrival::SHUFFLED_TWICE_EACH}),
    [](const testing::TestParamInfo<Delivery>& info) {
        std::string name = info.param.what;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });

// An empty list is the answer both for a transfer one byte over the cap and for one with no bytes,
// so a caller cannot tell the two apart by the result.
TEST(StateTransfer, NothingLargerThanTheCapIsChunked) {
    EXPECT_TRUE(transferChunks(1, std::vector<unsigned char>(MAX_TRANSFER_BYTES + 1)).empty());
    EXPECT_TRUE(transferChunks(1, {}).empty());
}

struct Foreign {
    const char* what;
    void (*spoil)(TransferChunkMessage&);
};

class ForeignChunk : public testing::TestWithParam<Foreign> {};

// After one good chunk, a chunk that does not belong is refused and changes nothing: the
// transfer still completes from its own chunks, with its own bytes.
TEST_P(ForeignChunk, IsRefusedAndTheTransferStillCompletes) {
    std::vector<unsigned char> bytes = patterned(2000);
    std::vector<TransferChunkMessage> chunks = transferChunks(9, bytes);
    TransferAssembly assembly(9);
    // The assembly is constructed with only the transfer's number, so it learns the total and the
    // check from a chunk. This one has to go in first for the cases with another total or check to
    // have something to disagree with.
    ASSERT_EQ(assembly.add(chunks[0]), TransferAssembly::Taken::NEW);
    TransferChunkMessage foreign = chunks[1];
    GetParam().spoil(foreign);
    EXPECT_EQ(assembly.add(foreign), TransferAssembly::Taken::REFUSED);
    EXPECT_EQ(assembly.refused(), 1u);
    // Starts at the chunk the foreign one was copied from. NEW for it shows that the refused copy
    // did not occupy its place.
    for (size_t i = 1; i < chunks.size(); ++i)
        EXPECT_EQ(assembly.add(chunks[i]), TransferAssembly::Taken::NEW) << i;
    EXPECT_TRUE(assembly.complete());
    EXPECT_EQ(assembly.bytes(), bytes);
}

// Each case alters one field of the second chunk. The last one claims offset 0, already filled
// with other bytes; unlike an exact repeat, that is refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, ForeignChunk,
    testing::Values(
        Foreign{"another transfer", [](TransferChunkMessage& c) { c.transfer = 10; }},
        Foreign{"another total", [](TransferChunkMessage& c) { c.total += 1; }},
        Foreign{"another check", [](TransferChunkMessage& c) { c.check ^= 1; }},
        Foreign{"offset between chunks", [](TransferChunkMessage& c) { c.offset += 1; }},
        Foreign{"offset beyond the end",
                [](TransferChunkMessage& c) { c.offset = 5 * TRANSFER_CHUNK_BYTES; }},
        Foreign{"too short", [](TransferChunkMessage& c) { c.bytes.pop_back(); }},
        Foreign{"too long", [](TransferChunkMessage& c) { c.bytes.push_back(0); }},
        Foreign{"the first chunk's place with other bytes",
                [](TransferChunkMessage& c) { c.offset = 0; }}),
    [](const testing::TestParamInfo<Foreign>& info) {
        std::string name = info.param.what;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });

TEST(StateTransfer, BytesThatDisagreeWithTheirCheckNeverComplete) {
    std::vector<unsigned char> bytes = patterned(1500);
    std::vector<TransferChunkMessage> chunks = transferChunks(4, bytes);
    // Flips one bit but leaves the chunk's length, offset and check field alone, so the damage
    // shows only once all the bytes are together and the check is computed over them.
    chunks[2].bytes[7] ^= 0x40;
    TransferAssembly assembly(4);
    for (const TransferChunkMessage& chunk : chunks)
        assembly.add(chunk);
    EXPECT_FALSE(assembly.complete());
    // Tells a transfer that has all its chunks but failed its check from one still waiting for
    // chunks; complete() is false for both.
    EXPECT_TRUE(assembly.broken());
    EXPECT_TRUE(assembly.bytes().empty());
    // The right chunk coming again cannot mend it: its place is taken by other bytes.
    EXPECT_EQ(assembly.add(transferChunks(4, bytes)[2]), TransferAssembly::Taken::REFUSED);
    EXPECT_FALSE(assembly.complete());
}

TEST(StateTransfer, ASnapshotTravelsThroughChunks) {
    MatchSnapshot snapshot = sampleSnapshot();
    snapshot.state = patterned(50000, 8);
    std::vector<TransferChunkMessage> chunks = transferChunks(1, encodeSnapshot(snapshot));
    TransferAssembly assembly(1);
    // Sent last chunk first, each through the message encoding, so snapshot, chunk and message
    // formats are tried together.
    for (auto chunk = chunks.rbegin(); chunk != chunks.rend(); ++chunk)
        assembly.add(carried(*chunk));
    ASSERT_TRUE(assembly.complete());
    std::optional<MatchSnapshot> decoded =
        decodeSnapshot(assembly.bytes().data(), assembly.bytes().size());
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->step, snapshot.step);
    EXPECT_EQ(decoded->state, snapshot.state);
    EXPECT_EQ(decoded->inputs[0], snapshot.inputs[0]);
}

} // namespace
