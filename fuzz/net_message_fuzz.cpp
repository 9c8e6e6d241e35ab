// Network messages from the other side: the decoder, and what the rollback session, the
// digest comparison, a state transfer's reassembly, a watcher's feed and the host's watcher
// slots make of the messages a packet sequence decodes to. Any bytes give a message or
// nothing; a decoded message encodes back to the same bytes; a reassembled transfer is never
// larger than its cap; a feed never holds more than its bound; what the host sends a watcher
// is always a message it can send.
#include <cstdlib>

#include "net/digest_check.h"
#include "net/messages.h"
#include "net/rollback_session.h"
#include "net/state_transfer.h"
#include "net/watch_feed.h"
#include "net/watcher_slots.h"
#include "tests/support/toy_match.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    toy::ToyMatch match;
    RollbackSession session(match, 0);
    DigestCheck digests;
    std::optional<TransferAssembly> transfer;
    WatchFeed feed;
    WatcherSlots watchers;
    watchers.admit(0);
    watchers.beginMatch(1);
    uint32_t now = 0;
    auto sent = [](size_t, const Message& message, bool) {
        if (encodeMessage(message).size() > MAX_MESSAGE_BYTES)
            std::abort();
    };
    // Packets: a length byte, then that many bytes.
    while (size > 0) {
        size_t length = std::min<size_t>(data[0], size - 1);
        const uint8_t* packet = data + 1;
        data += 1 + length;
        size -= 1 + length;
        std::optional<Message> message = decodeMessage(packet, length);
        if (!message)
            continue;
        std::vector<unsigned char> bytes = encodeMessage(*message);
        if (bytes.size() != length || !std::equal(bytes.begin(), bytes.end(), packet))
            std::abort();
        if (auto* inputs = std::get_if<InputsMessage>(&*message))
            session.addRemoteInputs(inputs->firstStep, inputs->inputs.data(),
                                    inputs->inputs.size());
        else if (auto* run = std::get_if<DigestsMessage>(&*message))
            digests.addRemote(*run);
        else if (auto* chunk = std::get_if<TransferChunkMessage>(&*message)) {
            // The first chunk names the transfer that the reassembly is for.
            if (!transfer)
                transfer.emplace(chunk->transfer);
            transfer->add(*chunk);
            if (transfer->total() > MAX_TRANSFER_BYTES || transfer->heldBytes() > transfer->total())
                std::abort();
            if (transfer->complete())
                decodeSnapshot(transfer->bytes().data(), transfer->bytes().size());
        }
        else if (auto* start = std::get_if<WatchStartMessage>(&*message))
            feed.start(*start);
        else if (auto* run = std::get_if<WatchInputsMessage>(&*message))
            feed.add(*run);
        else if (auto* holds = std::get_if<WatchHoldsMessage>(&*message))
            watchers.holds(0, *holds, now);
        for (uint32_t steps = feed.stepsThisFrame(); steps > 0; --steps)
            feed.take();
        if (feed.pending() > WatchFeed::MOST_PENDING || feed.played() > feed.received())
            std::abort();
        now += 25;
        watchers.serve(session.localInputs(), session.remoteInputs(), now, sent);
        session.advance({});
        digests.compare(session);
        if (session.step() > session.remoteReceived() + MAX_ROLLBACK_STEPS)
            std::abort();
    }
    return 0;
}
