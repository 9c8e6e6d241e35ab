/*
 * Turns a match snapshot into bytes, cuts them into chunks that each carry the total and the
 * check, and puts them together again on the other side. The sender runs encodeSnapshot and then
 * transferChunks; the receiver feeds add until the assembly is complete, then can give bytes() to
 * decodeSnapshot. The assembly proves only that the bytes match their check, so the decoder still
 * tests the magic, the step and the inputs.
 */
#include "net/state_transfer.h"

#include <algorithm>
#include <cstring>

#include "input/fnv1a.h"
#include "net/byte_codec.h"

namespace {

constexpr uint32_t SNAPSHOT_MAGIC = 0x58545344; // "DSTX"

void writeInputs(ByteWriter& out, const std::vector<PlayerInput>& inputs) {
    // The count takes a single byte, so a list must stay under 256 inputs for readInputs to find
    // where the next one begins.
    out.u8(static_cast<uint8_t>(inputs.size()));
    for (const PlayerInput& input : inputs) {
        out.u8(input.actions);
        out.u8(input.flags);
    }
}

std::vector<PlayerInput> readInputs(ByteReader& in) {
    size_t count = in.within<uint8_t>(in.u8(), 0, MAX_TRANSFER_INPUTS);
    std::vector<PlayerInput> inputs;
    if (in.failed())
        return inputs;
    inputs.reserve(count);
    for (size_t i = 0; i < count && !in.failed(); ++i) {
        PlayerInput input;
        input.actions = in.u8();
        input.flags = in.u8();
        // Unknown flag bits fail the reader instead of being dropped; decodeSnapshot learns of it
        // through complete().
        if (input.flags & ~INPUT_FLAGS_KNOWN)
            in.fail();
        inputs.push_back(input);
    }
    return inputs;
}

} // namespace

uint64_t transferCheck(const std::vector<unsigned char>& bytes) {
    return fnv1a(FNV1A_START, bytes.data(), bytes.size());
}

std::vector<unsigned char> encodeSnapshot(const MatchSnapshot& snapshot) {
    ByteWriter out;
    out.u32(SNAPSHOT_MAGIC);
    out.u32(snapshot.step);
    out.u32(static_cast<uint32_t>(snapshot.state.size()));
    out.raw(snapshot.state.data(), snapshot.state.size());
    for (const std::vector<PlayerInput>& inputs : snapshot.inputs)
        writeInputs(out, inputs);
    return out.bytes();
}

std::optional<MatchSnapshot> decodeSnapshot(const unsigned char* data, size_t size) {
    if (!data || size > MAX_TRANSFER_BYTES)
        return std::nullopt;
    ByteReader in(data, size);
    MatchSnapshot snapshot;
    if (in.u32() != SNAPSHOT_MAGIC)
        return std::nullopt;
    snapshot.step = in.within<uint32_t>(in.u32(), 0, MAX_TRANSFER_STEP);
    uint32_t stateSize = in.u32();
    // After a failed read stateSize means nothing, so it is not used as a length.
    const unsigned char* state = in.failed() ? nullptr : in.raw(stateSize);
    if (!state)
        return std::nullopt;
    snapshot.state.assign(state, state + stateSize);
    for (std::vector<PlayerInput>& inputs : snapshot.inputs)
        inputs = readInputs(in);
    if (!in.complete())
        return std::nullopt;
    return snapshot;
}

std::vector<TransferChunkMessage> transferChunks(uint32_t transfer,
                                                 const std::vector<unsigned char>& bytes) {
    std::vector<TransferChunkMessage> chunks;
    if (bytes.empty() || bytes.size() > MAX_TRANSFER_BYTES)
        return chunks;
    uint64_t check = transferCheck(bytes);
    for (size_t offset = 0; offset < bytes.size(); offset += TRANSFER_CHUNK_BYTES) {
        TransferChunkMessage chunk;
        chunk.transfer = transfer;
        chunk.total = static_cast<uint32_t>(bytes.size());
        chunk.offset = static_cast<uint32_t>(offset);
        chunk.check = check;
        // Only the last chunk may be shorter: 2500 bytes in chunks of 1000 would give 1000, 1000
        // and 500.
        size_t length = std::min(TRANSFER_CHUNK_BYTES, bytes.size() - offset);
        chunk.bytes.assign(bytes.begin() + offset, bytes.begin() + offset + length);
        chunks.push_back(std::move(chunk));
    }
    return chunks;
}

TransferAssembly::Taken TransferAssembly::add(const TransferChunkMessage& chunk) {
    // The decoder checks where a chunk lies; a chunk made in memory is checked the same.
    bool fits = chunk.total >= 1 && chunk.total <= MAX_TRANSFER_BYTES &&
                chunk.offset < chunk.total && chunk.offset % TRANSFER_CHUNK_BYTES == 0 &&
                chunk.bytes.size() ==
                    std::min<size_t>(TRANSFER_CHUNK_BYTES, chunk.total - chunk.offset);
    // A total of 0 marks that no chunk was taken yet, which works because a fitting chunk has a
    // total of at least 1; the first one taken fixes total and check for the rest.
    bool same = total_ == 0 || (chunk.total == total_ && chunk.check == check_);
    if (chunk.transfer != transfer_ || !fits || !same || broken_) {
        refused_ += 1;
        return Taken::REFUSED;
    }
    if (total_ == 0) {
        total_ = chunk.total;
        check_ = chunk.check;
        bytes_.assign(total_, 0);
        // Rounded up so that a short last chunk has a flag too.
        have_.assign((total_ + TRANSFER_CHUNK_BYTES - 1) / TRANSFER_CHUNK_BYTES, false);
    }
    size_t index = chunk.offset / TRANSFER_CHUNK_BYTES;
    unsigned char* at = bytes_.data() + chunk.offset;
    if (have_[index]) {
        if (std::memcmp(at, chunk.bytes.data(), chunk.bytes.size()) == 0)
            return Taken::AGAIN;
        refused_ += 1;
        return Taken::REFUSED;
    }
    std::memcpy(at, chunk.bytes.data(), chunk.bytes.size());
    have_[index] = true;
    // Repeats return earlier, so each chunk counts once and held_ equals total_ exactly when the
    // last missing one arrives.
    held_ += chunk.bytes.size();
    if (held_ == total_) {
        complete_ = transferCheck(bytes_) == check_;
        broken_ = !complete_;
    }
    return Taken::NEW;
}

const std::vector<unsigned char>& TransferAssembly::bytes() const {
    // A reference is returned, so the empty answer must outlive the call.
    static const std::vector<unsigned char> none;
    return complete_ ? bytes_ : none;
}
