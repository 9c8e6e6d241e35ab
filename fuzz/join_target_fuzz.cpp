// What --join (or the join menu) is given: any text gives an address, a code or a reason, and
// a code read back writes the same invite again.
#include <cstdlib>
#include <string>

#include "net/invite_code.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    JoinTarget target;
    std::string error;
    if (!parseJoinTarget(text, 24680, target, error) && error.empty())
        std::abort();
    Invite invite;
    if (readInviteCode(text, invite) == InviteReading::CODE) {
        Invite again;
        if (readInviteCode(inviteCode(invite), again) != InviteReading::CODE || !(again == invite))
            std::abort();
    }
    return 0;
}
