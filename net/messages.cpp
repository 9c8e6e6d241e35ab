/*
 * Turns each message into bytes and back. A message is one type byte followed by its fields, and
 * every write has a reader that takes the same fields in the same order, so the two must change
 * together. The readers do not report errors themselves: a bad value marks the ByteReader as
 * failed, reading runs on to the end, and decodeMessage throws the result away.
 */
#include "net/messages.h"

#include "net/byte_codec.h"

#include <algorithm>

namespace {

bool printable(unsigned char c) {
    return c >= 0x20 && c <= 0x7e;
}

// The length travels as one byte and readText takes at most MAX_BUILD_IDENTITY, so the text must
// fit that beforehand; validBuildIdentity tells whether it does.
void writeText(ByteWriter& out, const std::string& text) {
    out.u8(static_cast<uint8_t>(text.size()));
    out.raw(text.data(), text.size());
}

std::string readText(ByteReader& in) {
    size_t size = in.within<uint8_t>(in.u8(), 0, MAX_BUILD_IDENTITY);
    // The length is checked before any text is asked for, so a length out of range never reaches
    // raw.
    const unsigned char* text = in.failed() ? nullptr : in.raw(size);
    if (!text)
        return {};
    for (size_t i = 0; i < size; ++i)
        if (!printable(text[i]))
            in.fail();
    return std::string(reinterpret_cast<const char*>(text), size);
}

uint32_t readStep(ByteReader& in) {
    return in.within<uint32_t>(in.u32(), 0, MAX_STEP);
}

// A count of following items, 1 to maximum; zero when the reader failed.
size_t readCount(ByteReader& in, size_t maximum) {
    size_t count = in.within<size_t>(in.u8(), 1, maximum);
    return in.failed() ? 0 : count;
}

void write(ByteWriter& out, const HelloMessage& m) {
    out.u8(static_cast<uint8_t>(MessageType::HELLO));
    out.u16(m.version);
    writeText(out, m.build);
    // No flag says whether the seed follows; readHello tells it from the bytes that are left.
    if (m.rejoining)
        out.u32(*m.rejoining);
}

void write(ByteWriter& out, const WelcomeMessage& m) {
    out.u8(static_cast<uint8_t>(MessageType::WELCOME));
    out.u16(m.version);
    writeText(out, m.build);
    out.u32(m.seed);
}

void write(ByteWriter& out, const RefuseMessage& m) {
    out.u8(static_cast<uint8_t>(MessageType::REFUSE));
    out.u8(static_cast<uint8_t>(m.reason));
    out.u16(m.version);
    writeText(out, m.build);
}

void write(ByteWriter& out, const InputsMessage& m) {
    out.u8(static_cast<uint8_t>(MessageType::INPUTS));
    out.u32(m.received);
    out.u32(m.firstStep);
    // The sign survives the trip through an unsigned byte: -3 is sent as 253, and readInputs casts
    // it back to -3.
    out.u8(static_cast<uint8_t>(m.advantage));
    out.u8(static_cast<uint8_t>(m.inputs.size()));
    for (const PlayerInput& input : m.inputs) {
        out.u8(input.actions);
        out.u8(input.flags);
    }
}

void write(ByteWriter& out, const DigestsMessage& m) {
    out.u8(static_cast<uint8_t>(MessageType::DIGESTS));
    out.u32(m.firstStep);
    out.u8(static_cast<uint8_t>(m.digests.size()));
    for (uint64_t digest : m.digests)
        out.u64(digest);
}

void write(ByteWriter& out, const LeaveMessage& m) {
    out.u8(static_cast<uint8_t>(MessageType::LEAVE));
    out.u8(static_cast<uint8_t>(m.reason));
    out.u32(m.step);
}

void write(ByteWriter& out, const PingMessage& m) {
    out.u8(static_cast<uint8_t>(MessageType::PING));
    out.u32(m.time);
}

void write(ByteWriter& out, const PongMessage& m) {
    out.u8(static_cast<uint8_t>(MessageType::PONG));
    out.u32(m.time);
}

void write(ByteWriter& out, const WatchMessage& m) {
    out.u8(static_cast<uint8_t>(MessageType::WATCH));
    out.u16(m.version);
    writeText(out, m.build);
}

void write(ByteWriter& out, const WatchStartMessage& m) {
    out.u8(static_cast<uint8_t>(MessageType::WATCH_START));
    out.u8(m.match);
    out.u32(m.seed);
    out.u32(m.step);
    out.u32(m.transfer);
}

// A full run of 120 steps takes 7 bytes of header and 4 for each step, 487 in all, which stays
// within MAX_MESSAGE_BYTES. Raising MAX_WATCH_RUN or adding fields has to keep to that limit, or
// decodeMessage refuses the message.
void write(ByteWriter& out, const WatchInputsMessage& m) {
    out.u8(static_cast<uint8_t>(MessageType::WATCH_INPUTS));
    out.u8(m.match);
    out.u32(m.firstStep);
    out.u8(static_cast<uint8_t>(m.inputs.size()));
    for (const std::array<PlayerInput, 2>& step : m.inputs)
        for (const PlayerInput& input : step) {
            out.u8(input.actions);
            out.u8(input.flags);
        }
}

void write(ByteWriter& out, const WatchHoldsMessage& m) {
    out.u8(static_cast<uint8_t>(MessageType::WATCH_HOLDS));
    out.u8(m.match);
    out.u32(m.received);
}

void write(ByteWriter& out, const WatchersMessage& m) {
    out.u8(static_cast<uint8_t>(MessageType::WATCHERS));
    out.u8(m.count);
}

PlayerInput readInput(ByteReader& in) {
    PlayerInput input;
    input.actions = in.u8();
    input.flags = in.u8();
    // A flag bit this program does not know fails the whole message instead of being masked off.
    if (input.flags & ~INPUT_FLAGS_KNOWN)
        in.fail();
    return input;
}

void write(ByteWriter& out, const ResumeMessage& m) {
    out.u8(static_cast<uint8_t>(MessageType::RESUME));
    out.u16(m.version);
    writeText(out, m.build);
    out.u32(m.seed);
    out.u32(m.transfer);
    out.u32(m.step);
}

// The fields before the data take 23 bytes, so a full chunk of 480 makes a message of 503, under
// the limit of 512.
void write(ByteWriter& out, const TransferChunkMessage& m) {
    out.u8(static_cast<uint8_t>(MessageType::TRANSFER_CHUNK));
    out.u32(m.transfer);
    out.u32(m.total);
    out.u32(m.offset);
    out.u64(m.check);
    out.u16(static_cast<uint16_t>(m.bytes.size()));
    out.raw(m.bytes.data(), m.bytes.size());
}

Message readHello(ByteReader& in) {
    HelloMessage m;
    m.version = in.u16();
    m.build = readText(in);
    // Anything left after the build must be the seed, exactly four bytes: fewer make the read
    // fail, and more are caught as leftovers in decodeMessage.
    if (!in.failed() && !in.atEnd())
        m.rejoining = in.u32();
    return m;
}

Message readWelcome(ByteReader& in) {
    WelcomeMessage m;
    m.version = in.u16();
    m.build = readText(in);
    m.seed = in.u32();
    return m;
}

Message readRefuse(ByteReader& in) {
    RefuseMessage m;
    // The range check comes before the cast. It relies on the reasons being numbered without gaps
    // from VERSION to OVER, so a new last reason must replace OVER here.
    m.reason = static_cast<RefuseReason>(
        in.within<uint8_t>(in.u8(), static_cast<uint8_t>(RefuseReason::VERSION),
                           static_cast<uint8_t>(RefuseReason::OVER)));
    m.version = in.u16();
    m.build = readText(in);
    return m;
}

Message readInputs(ByteReader& in) {
    InputsMessage m;
    m.received = readStep(in);
    m.firstStep = readStep(in);
    m.advantage = static_cast<int8_t>(in.u8());
    size_t count = readCount(in, MAX_INPUT_WINDOW);
    m.inputs.reserve(count);
    // The count is already bounded, so the reserve stays small; the loop stops at the first input
    // that fails.
    for (size_t i = 0; i < count && !in.failed(); ++i)
        m.inputs.push_back(readInput(in));
    return m;
}

Message readDigests(ByteReader& in) {
    DigestsMessage m;
    m.firstStep = readStep(in);
    size_t count = readCount(in, MAX_DIGEST_RUN);
    m.digests.reserve(count);
    for (size_t i = 0; i < count && !in.failed(); ++i)
        m.digests.push_back(in.u64());
    return m;
}

Message readLeave(ByteReader& in) {
    LeaveMessage m;
    m.reason = static_cast<LeaveReason>(
        in.within<uint8_t>(in.u8(), static_cast<uint8_t>(LeaveReason::QUIT),
                           static_cast<uint8_t>(LeaveReason::DESYNC)));
    m.step = readStep(in);
    return m;
}

Message readPing(ByteReader& in) {
    return PingMessage{in.u32()};
}

Message readPong(ByteReader& in) {
    return PongMessage{in.u32()};
}

Message readWatch(ByteReader& in) {
    WatchMessage m;
    m.version = in.u16();
    m.build = readText(in);
    return m;
}

Message readWatchStart(ByteReader& in) {
    WatchStartMessage m;
    m.match = in.u8();
    m.seed = in.u32();
    m.step = readStep(in);
    m.transfer = in.u32();
    // Without a transfer there is no state to start from but the set-up one, which is at step 0;
    // any other step contradicts itself.
    if (m.transfer == 0 && m.step != 0)
        in.fail();
    return m;
}

Message readWatchInputs(ByteReader& in) {
    WatchInputsMessage m;
    m.match = in.u8();
    m.firstStep = readStep(in);
    size_t count = readCount(in, MAX_WATCH_RUN);
    // The sum is made in 64 bits so that it cannot wrap. From step 1073741800, 24 inputs reach
    // MAX_STEP exactly and pass, while 25 fail.
    if (uint64_t{m.firstStep} + count > MAX_STEP)
        in.fail();
    m.inputs.reserve(in.failed() ? 0 : count);
    // Braces guarantee that the two reads run left to right, so the first player's input is read
    // first, as it was written. As arguments of an ordinary function call they would have no fixed
    // order.
    for (size_t i = 0; i < count && !in.failed(); ++i)
        m.inputs.push_back({readInput(in), readInput(in)});
    return m;
}

Message readWatchHolds(ByteReader& in) {
    WatchHoldsMessage m;
    m.match = in.u8();
    m.received = readStep(in);
    return m;
}

Message readWatchers(ByteReader& in) {
    return WatchersMessage{in.within<uint8_t>(in.u8(), 0, MAX_WATCHERS)};
}

Message readResume(ByteReader& in) {
    ResumeMessage m;
    m.version = in.u16();
    m.build = readText(in);
    m.seed = in.u32();
    m.transfer = in.u32();
    m.step = readStep(in);
    return m;
}

// Only a chunk that lies where the transfer's chunking puts one, at its full length.
Message readTransferChunk(ByteReader& in) {
    TransferChunkMessage m;
    m.transfer = in.u32();
    m.total = in.within<uint32_t>(in.u32(), 1, MAX_TRANSFER_BYTES);
    m.offset = in.u32();
    m.check = in.u64();
    size_t length = in.u16();
    // A transfer of 1000 bytes has chunks at 0, 480 and 960, with lengths 480, 480 and 40; any
    // other offset or length is refused. The offset is compared with the total first, so that the
    // subtraction cannot wrap below zero.
    if (in.failed() || m.offset >= m.total || m.offset % TRANSFER_CHUNK_BYTES != 0 ||
        length != std::min<size_t>(TRANSFER_CHUNK_BYTES, m.total - m.offset)) {
        in.fail();
        return m;
    }
    const unsigned char* bytes = in.raw(length);
    if (bytes)
        m.bytes.assign(bytes, bytes + length);
    return m;
}

using MessageReader = Message (*)(ByteReader&);
// Indexed by MessageType less one; the numbers between the two groups are not messages.
constexpr MessageReader READERS[] = {
    readHello,   readWelcome,    readRefuse,      readInputs,     readDigests,
    readLeave,   readPing,       readPong,        readResume,     readTransferChunk,
    nullptr,     nullptr,        nullptr,         nullptr,        nullptr,
    readWatch,   readWatchStart, readWatchInputs, readWatchHolds, readWatchers};
// Ties the table's length to the last message type, so a type added after WATCHERS needs both a
// reader and a change here. It does not check the order of the entries, which must follow the
// enum.
static_assert(std::size(READERS) == static_cast<size_t>(MessageType::WATCHERS));

} // namespace

// An empty identity is valid. The rules match those of readText, so what passes here also decodes
// at the other side.
bool validBuildIdentity(const std::string& build) {
    if (build.size() > MAX_BUILD_IDENTITY)
        return false;
    for (unsigned char c : build)
        if (!printable(c))
            return false;
    return true;
}

// The type held in the variant picks the write overload, so a new message type does not compile
// until it has one. Nothing is checked here: lists must already keep to their maxima, as most
// counts go out in a single byte.
std::vector<unsigned char> encodeMessage(const Message& message) {
    ByteWriter out;
    std::visit([&out](const auto& m) { write(out, m); }, message);
    return out.bytes();
}

std::optional<Message> decodeMessage(const unsigned char* data, size_t size) {
    if (!data || size == 0 || size > MAX_MESSAGE_BYTES)
        return std::nullopt;
    ByteReader in(data + 1, size - 1);
    size_t type = data[0];
    // Types start at 1, so HELLO uses entry 0 and WATCH, 16, uses entry 15. Zero is ruled out
    // before the subtraction, and 11 to 15 meet a null entry and are refused.
    if (type < 1 || type > std::size(READERS) || !READERS[type - 1])
        return std::nullopt;
    Message message = READERS[type - 1](in);
    // The one place where a reader's failure counts. Until this check the message may be half
    // filled or hold values out of range, so it must not be used earlier.
    if (!in.complete())
        return std::nullopt;
    return message;
}
