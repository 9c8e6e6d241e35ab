/*
 * Puts the digest first, zero-padded to a fixed width, so that cutting a long identity takes from
 * the build text's end first.
 */
#include "net/match/behaviour_identity.h"

#include <cinttypes>
#include <cstdio>

#include "net/messages.h"

std::string behaviourIdentity(uint64_t digest, const std::string& build) {
    char text[BEHAVIOUR_DIGEST_CHARACTERS + 1];
    std::snprintf(text, sizeof text, "%016" PRIx64, digest);
    std::string identity = std::string(text) + " " + build;
    if (identity.size() > MAX_BUILD_IDENTITY)
        identity.resize(MAX_BUILD_IDENTITY);
    return identity;
}
