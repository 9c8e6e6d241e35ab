// The tests' record of the digests a side knew, through the DUEL_TEST_DIGEST_LOG switch: one
// "step digest milliseconds" line per step, in step order, the time on the wall clock. Without
// the switch nothing is written.
#pragma once

#include <cstdint>
#include <cstdio>

#include "net/rollback_session.h"

class DigestLog {
  public:
    DigestLog();
    ~DigestLog();
    DigestLog(const DigestLog&) = delete;
    DigestLog& operator=(const DigestLog&) = delete;

    void note(uint32_t step, uint64_t digest);
    // The session's confirmed steps not yet noted.
    void noteConfirmed(const RollbackSession& session);

  private:
    std::FILE* file_ = nullptr;
    uint32_t next_ = 0;
};
