// The messages two duel programs exchange, and their encoding. Decoding checks every length
// and range and refuses a message with a byte too many or too few; nothing decoded can ask
// for more memory than the message itself carries.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "net/player_input.h"

constexpr uint16_t PROTOCOL_VERSION = 1;
constexpr size_t MAX_MESSAGE_BYTES = 512;
constexpr size_t MAX_BUILD_IDENTITY = 64;
// Inputs sent again in every input message until the other side confirms them.
constexpr size_t MAX_INPUT_WINDOW = 64;
constexpr size_t MAX_DIGEST_RUN = 16;
// Step numbers stay below this, so that a first step and a count never overflow.
constexpr uint32_t MAX_STEP = 1u << 30;
// The most watchers a host lets in at once, and the most steps of both players' inputs one
// message to a watcher carries.
constexpr size_t MAX_WATCHERS = 4;
constexpr size_t MAX_WATCH_RUN = 120;

enum class MessageType : uint8_t {
    HELLO = 1,
    WELCOME,
    REFUSE,
    INPUTS,
    DIGESTS,
    LEAVE,
    PING,
    PONG,
    RESUME,
    TRANSFER_CHUNK,
    // A watcher's messages, and the host's to it and about it.
    WATCH = 16,
    WATCH_START,
    WATCH_INPUTS,
    WATCH_HOLDS,
    WATCHERS,
};

// The joiner's first message.
struct HelloMessage {
    uint16_t version = PROTOCOL_VERSION;
    std::string build; // printable ASCII, at most MAX_BUILD_IDENTITY characters
    // The seed of the match at this host that the joiner played and asks to come back into
    // (carried only when there is one).
    std::optional<uint32_t> rejoining;
};

// The host's answer when the two programs match: the match's seed; both start at step 0.
struct WelcomeMessage {
    uint16_t version = PROTOCOL_VERSION;
    std::string build;
    uint32_t seed = 0;
};

enum class RefuseReason : uint8_t {
    VERSION = 1, // protocol versions differ
    BUILD,       // the same protocol from another build, whose match may run differently
    BUSY,        // the host already plays with someone
    OVER,        // the match the joiner asks to come back into no longer waits for it
};

// The refusing side's own version and build, so that both sides can name the difference.
struct RefuseMessage {
    RefuseReason reason = RefuseReason::BUSY;
    uint16_t version = PROTOCOL_VERSION;
    std::string build;
};

// The sender's inputs from firstStep on, all that the receiver has not confirmed yet.
struct InputsMessage {
    uint32_t received = 0;           // how many of the receiver's steps the sender holds, in order
    uint32_t firstStep = 0;          // the step of inputs[0]
    int8_t advantage = 0;            // how many steps the sender believes itself ahead
    std::vector<PlayerInput> inputs; // 1 to MAX_INPUT_WINDOW
};

// State digests of consecutive confirmed steps, from firstStep on.
struct DigestsMessage {
    uint32_t firstStep = 0;
    std::vector<uint64_t> digests; // 1 to MAX_DIGEST_RUN
};

enum class LeaveReason : uint8_t {
    QUIT = 1,
    DESYNC,
};

struct LeaveMessage {
    LeaveReason reason = LeaveReason::QUIT;
    uint32_t step = 0;
};

struct PingMessage {
    uint32_t time = 0; // the sender's clock in milliseconds
};

struct PongMessage {
    uint32_t time = 0; // the ping's time, returned
};

// The host's answer to a joiner that takes the place of the player who dropped: the match
// goes on from the state the transfer `transfer` carries (see net/state_transfer.h).
struct ResumeMessage {
    uint16_t version = PROTOCOL_VERSION;
    std::string build;
    uint32_t seed = 0;
    uint32_t transfer = 0; // the transfer's id
    uint32_t step = 0;     // the confirmed step the state is at
};

// A whole transfer is split into chunks of TRANSFER_CHUNK_BYTES, the last one shorter; each
// names the transfer, its total size and the check of all its bytes, so that a chunk of
// another transfer, or one that does not fit, is refused where it arrives.
constexpr size_t TRANSFER_CHUNK_BYTES = 480;
// The most bytes one transfer may carry; a receiver holds no more than this for it.
constexpr uint32_t MAX_TRANSFER_BYTES = 4u << 20;

struct TransferChunkMessage {
    uint32_t transfer = 0;
    uint32_t total = 0;  // 1 to MAX_TRANSFER_BYTES
    uint32_t offset = 0; // a multiple of TRANSFER_CHUNK_BYTES below total
    uint64_t check = 0;  // FNV-1a of the whole transfer's bytes
    std::vector<unsigned char> bytes; // TRANSFER_CHUNK_BYTES, or the rest at the end
};

// A watcher's first message; the host welcomes it (its seed unused) or refuses it as it does a
// joiner, and BUSY when it has MAX_WATCHERS already.
struct WatchMessage {
    uint16_t version = PROTOCOL_VERSION;
    std::string build;
};

// The host to a watcher: a match begins, from the set-up state with this seed, or (transfer
// not 0) from the state at a confirmed step that the transfer's chunks carry. The match
// number tells this match's inputs from an earlier one's still on the way.
struct WatchStartMessage {
    uint8_t match = 0;
    uint32_t seed = 0;
    uint32_t step = 0;     // 0 without a transfer
    uint32_t transfer = 0; // the transfer's id; 0: none
};

// Both players' confirmed inputs of consecutive steps, from firstStep on.
struct WatchInputsMessage {
    uint8_t match = 0;
    uint32_t firstStep = 0;
    std::vector<std::array<PlayerInput, 2>> inputs; // 1 to MAX_WATCH_RUN
};

// The watcher to the host: how many steps of the match it holds, in order.
struct WatchHoldsMessage {
    uint8_t match = 0;
    uint32_t received = 0;
};

// The host to its player: how many watch the match.
struct WatchersMessage {
    uint8_t count = 0; // at most MAX_WATCHERS
};

using Message = std::variant<HelloMessage, WelcomeMessage, RefuseMessage, InputsMessage,
                             DigestsMessage, LeaveMessage, PingMessage, PongMessage,
                             ResumeMessage, TransferChunkMessage, WatchMessage, WatchStartMessage,
                             WatchInputsMessage, WatchHoldsMessage, WatchersMessage>;

std::vector<unsigned char> encodeMessage(const Message& message);
// Nothing when the bytes are not exactly one well-formed message.
std::optional<Message> decodeMessage(const unsigned char* data, size_t size);

// True for a build identity the encoding can carry.
bool validBuildIdentity(const std::string& build);
