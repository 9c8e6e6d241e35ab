// The recording of a network match: its confirmed steps only, in order, each with both
// players' real inputs, and every digestEvery steps the digest the session took of that
// step (the state's without its cosmetic particles, which corrections leave out). A step simulated on a predicted input reaches the file only once that input has
// arrived as predicted (or after the correction that followed it), so the file replays as
// both sides played.
#pragma once

#include <cstdint>

#include "input/recording.h"
#include "net/rollback_session.h"

class ConfirmedRecording {
  public:
    ConfirmedRecording(RecordingWriter& writer, uint32_t digestEvery);

    // The match begins: its seed, the digest of its set-up and this program's behaviour digest.
    void begin(uint32_t seed, uint64_t startDigest, uint64_t behaviour);
    // Writes the steps the session has confirmed since the last call; nothing once closed.
    void take(const RollbackSession& session);
    // The network match is over: its steps reach the file now; later matches and the local
    // play after it are not written.
    void close();
    bool begun() const { return begun_; }
    uint32_t steps() const { return written_; }

  private:
    RecordingWriter& writer_;
    uint32_t digestEvery_;
    uint32_t written_ = 0;
    bool begun_ = false;
    bool closed_ = false;
};
