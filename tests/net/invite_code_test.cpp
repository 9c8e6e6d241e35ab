// The invite code: what it carries comes back whole, in any letter case and with any grouping;
// every mistyped symbol and every two swapped symbols are refused by its check; addresses are
// told from codes.
#include <gtest/gtest.h>

#include "net/crockford.h"
#include "net/invite_code.h"

namespace {

// Checks that an invite survives being written as a code and read back, that damaged codes are
// refused, and that a join target is correctly taken as an address or a code. This fixed invite is
// the common starting point. The tests encode it, alter the text, and compare what is read with
// the original.
Invite sample() {
    Invite invite;
    invite.address = {192, 0, 3, 1};
    invite.port = 24690;
    for (size_t i = 0; i < invite.secret.bytes.size(); ++i)
        invite.secret.bytes[i] = static_cast<unsigned char>(0x9d * (i + 1));
    return invite;
}

std::string symbolsOf(const std::string& code) {
    std::string symbols;
    for (char c : code)
        if (c != '-')
            symbols += c;
    return symbols;
}

TEST(InviteCode, ReadsBackWhatItCarriesWrittenAnyWay) {
    // Besides the sample, the extremes are tried: the highest address and port, and the zero
    // address with port 1, both with a secret of zeros.
    for (Invite invite : {sample(), Invite{{255, 255, 255, 255}, 65535, {}}, Invite{{}, 1, {}}}) {
        std::string code = inviteCode(invite);
        // The code is 27 symbols and 6 hyphens, 33 characters in all.
        EXPECT_EQ(code.size(), 27u + 6u) << code;
        std::string lower;
        for (char c : code)
            lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        for (const std::string& text : {code, lower, symbolsOf(code), " " + code + " "}) {
            Invite read;
            ASSERT_EQ(readInviteCode(text, read), InviteReading::CODE) << text;
            EXPECT_TRUE(read == invite) << text;
        }
    }
}

TEST(InviteCode, EveryMistypedSymbolAndEverySwapIsRefused) {
    std::string symbols = symbolsOf(inviteCode(sample()));
    for (size_t at = 0; at < symbols.size(); ++at)
        for (char other : std::string(CROCKFORD_SYMBOLS)) {
            // Putting the same symbol back would leave a correct code, which must be accepted, so
            // it is skipped.
            if (other == symbols[at])
                continue;
            std::string typed = symbols;
            typed[at] = other;
            Invite read;
            EXPECT_EQ(readInviteCode(typed, read), InviteReading::MISTYPED) << typed;
        }
    // Every pair is tried, not just neighbours. Swapping two equal symbols changes nothing, so
    // those pairs are left out.
    for (size_t a = 0; a < symbols.size(); ++a)
        for (size_t b = a + 1; b < symbols.size(); ++b) {
            if (symbols[a] == symbols[b])
                continue;
            std::string typed = symbols;
            std::swap(typed[a], typed[b]);
            Invite read;
            EXPECT_EQ(readInviteCode(typed, read), InviteReading::MISTYPED) << typed;
        }
    Invite read;
    // One symbol too few and one too many, 26 and 28, are refused as mistyped too.
    EXPECT_EQ(readInviteCode(symbols.substr(1), read), InviteReading::MISTYPED);
    EXPECT_EQ(readInviteCode(symbols + "0", read), InviteReading::MISTYPED);
}

TEST(InviteCode, JoinTargetsAreAddressesOrCodes) {
    struct Case {
        std::string text;
        bool taken;
        const char* address;
        uint16_t port;
        bool secret;
        const char* error;
    };
    std::string code = inviteCode(sample());
    std::string mistyped = code;
    // The first symbol is replaced by one that surely differs from it, whatever the code begins
    // with.
    mistyped[0] = mistyped[0] == '0' ? '1' : '0';
    // The code carries port 24690 while the default passed below is 24680, so the first case shows
    // that the code's own port wins. A host name with hyphens is still an address, but a code with
    // one wrong symbol is reported as mistyped and not tried as a host name.
    const Case cases[] = {
        {code, true, "192.0.3.1", 24690, true, ""},
        {"127.0.0.1:4000", true, "127.0.0.1", 4000, false, ""},
        {"localhost", true, "localhost", 24680, false, ""},
        {"duel-host-in-the-garden", true, "duel-host-in-the-garden", 24680, false, ""},
        {mistyped, false, "", 0, false, "is mistyped"},
        {"127.0.0.1:0", false, "", 0, false, "is not an ADDRESS"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        JoinTarget target;
        std::string error;
        ASSERT_EQ(parseJoinTarget(c.text, 24680, target, error), c.taken) << error;
        if (!c.taken) {
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
            // After a refusal only the error is checked, not the target.
            continue;
        }
        EXPECT_EQ(target.address, c.address);
        EXPECT_EQ(target.port, c.port);
        EXPECT_EQ(target.secret.has_value(), c.secret);
        if (c.secret) {
            EXPECT_TRUE(*target.secret == sample().secret);
        }
    }
}

} // namespace
