#pragma once
#include <array>
#include <optional>
#include <string>
// The secret one match's datagrams are authenticated with; made by the host, given to the joiner
// out of band (the invite code, or the pass phrase the host shows).
struct MatchSecret {
    std::array<unsigned char, 10> bytes{};
    bool operator==(const MatchSecret&) const = default;
};
MatchSecret makeMatchSecret();
// The pass phrase shown to players: 16 letters and digits of Crockford base32 in groups of four
// ("ABCD-EFGH-JKMN-PQRS"); reading accepts any letter case and no or other separators.
std::string passPhrase(const MatchSecret& secret);
std::optional<MatchSecret> readPassPhrase(const std::string& text);
