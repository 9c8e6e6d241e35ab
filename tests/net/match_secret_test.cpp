/*
 * Checks that a match secret and the phrase a player types for it turn into each other:
 * makeMatchSecret() draws a secret, passPhrase() writes it as text, and readPassPhrase() gives
 * back the secret or nothing.
 */
#include "net/match_secret.h"

#include <gtest/gtest.h>

#include <regex>

TEST(MatchSecret, EveryMatchGetsADifferentSecret) {
    EXPECT_NE(makeMatchSecret(), makeMatchSecret());
}

TEST(MatchSecret, ThePassPhraseIsFourGroupsOfFourAndReadsBackToTheSecret) {
    for (int i = 0; i < 50; ++i) {
        const MatchSecret secret = makeMatchSecret();
        const std::string phrase = passPhrase(secret);
        EXPECT_TRUE(std::regex_match(
            phrase, std::regex("([0-9A-HJKMNP-TV-Z]{4}-){3}[0-9A-HJKMNP-TV-Z]{4}")))
            << phrase;
        EXPECT_EQ(readPassPhrase(phrase), secret);
    }
}

TEST(MatchSecret, AKnownSecretHasAKnownPhrase) {
    MatchSecret secret;
    for (int i = 0; i < 10; ++i)
        secret.bytes[i] = static_cast<unsigned char>(0x11 * i);
    EXPECT_EQ(passPhrase(secret), "008J-4CT4-ANK7-F24S");
}

struct PhraseCase {
    const char* typed;
    bool read;
};

class TypedPhrase : public testing::TestWithParam<PhraseCase> {};

TEST_P(TypedPhrase, IsReadAsTheSecretOrRefused) {
    MatchSecret secret;
    for (int i = 0; i < 10; ++i)
        secret.bytes[i] = static_cast<unsigned char>(0x11 * i);
    const auto read = readPassPhrase(GetParam().typed);
    if (GetParam().read)
        EXPECT_EQ(read, secret);
    else
        EXPECT_FALSE(read.has_value());
}

// Case, outer spaces and separators do not matter, and the letter O reads as 0. Fifteen or
// seventeen symbols, the unused letter U and empty text are refused.
INSTANTIATE_TEST_SUITE_P(MatchSecret, TypedPhrase,
                         testing::Values(PhraseCase{"008J-4CT4-ANK7-F24S", true},
                                         PhraseCase{"008j4ct4ank7f24s", true},
                                         PhraseCase{"  oO8J 4ct4.ank7_f24s ", true},
                                         PhraseCase{"008J-4CT4-ANK7-F24", false},
                                         PhraseCase{"008J-4CT4-ANK7-F24S0", false},
                                         PhraseCase{"008J-4CT4-ANK7-F24U", false},
                                         PhraseCase{"", false}));
