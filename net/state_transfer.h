// The whole match at a confirmed step, carried to another program: the game's saved state
// before that step and every input either player gave from that step on, encoded as one
// run of bytes and sent as chunks of at most TRANSFER_CHUNK_BYTES (net/messages.h). The
// receiver reassembles them in a buffer no larger than the transfer's total, at most
// MAX_TRANSFER_BYTES, in any order and with any chunk repeated; a chunk of another
// transfer, of another total or check, or differing from one already taken is refused.
// The bytes count only once every chunk is here and their check agrees.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "net/messages.h"
#include "net/rollback_game.h"

// The latest step a transfer may start at; a match this long has played for some 29 hours.
constexpr uint32_t MAX_TRANSFER_STEP = 1u << 22;
// The most inputs of one player a transfer carries beyond its step.
constexpr size_t MAX_TRANSFER_INPUTS = MAX_INPUT_WINDOW;

struct MatchSnapshot {
    uint32_t step = 0;                // the steps simulated before the state
    std::vector<unsigned char> state; // the game's whole-state save
    // Each player's inputs from `step` on, as far as its side has given them.
    std::array<std::vector<PlayerInput>, SESSION_PLAYERS> inputs;
};

std::vector<unsigned char> encodeSnapshot(const MatchSnapshot& snapshot);
// Nothing unless the bytes are exactly one well-formed snapshot.
std::optional<MatchSnapshot> decodeSnapshot(const unsigned char* data, size_t size);

// The chunks that carry these bytes (at most MAX_TRANSFER_BYTES), in order.
std::vector<TransferChunkMessage> transferChunks(uint32_t transfer,
                                                 const std::vector<unsigned char>& bytes);

class TransferAssembly {
  public:
    explicit TransferAssembly(uint32_t transfer) : transfer_(transfer) {}

    enum class Taken {
        NEW,     // a chunk not held before
        AGAIN,   // the same bytes as a chunk already held
        REFUSED, // not a chunk of this transfer, or differing from the one held
    };
    Taken add(const TransferChunkMessage& chunk);

    // True once every chunk is here and the bytes agree with their check.
    bool complete() const { return complete_; }
    // The transfer's bytes, once complete; empty before.
    const std::vector<unsigned char>& bytes() const;
    uint32_t transfer() const { return transfer_; }
    // The transfer's total size once its first chunk came, else 0.
    uint32_t total() const { return total_; }
    // Bytes of the chunks held so far.
    size_t heldBytes() const { return held_; }
    uint32_t refused() const { return refused_; }
    // True when every chunk came and the bytes disagree with their check: nothing completes it.
    bool broken() const { return broken_; }

  private:
    uint32_t transfer_;
    uint32_t total_ = 0;
    uint64_t check_ = 0;
    std::vector<unsigned char> bytes_;
    std::vector<bool> have_; // per chunk
    size_t held_ = 0;
    bool complete_ = false;
    bool broken_ = false; // every chunk came but the check disagrees
    uint32_t refused_ = 0;
};

// The FNV-1a check a transfer's chunks carry.
uint64_t transferCheck(const std::vector<unsigned char>& bytes);
