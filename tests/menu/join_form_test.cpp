// The join form's launch: an invite code or an address with a pass phrase joins with the secret
// on the standard input, never on the argument list; forms that cannot join say why.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "menu/join_form.h"
#include "net/invite_code.h"
#include "net/match_secret.h"

namespace {

using Arguments = std::vector<std::string>;

// Each character goes through typeIntoJoin, as a key press in the menu would, so what the field
// refuses is dropped and what it rewrites is rewritten. The form is left on this field, which a
// later eraseInJoin then acts on.
void typeInto(JoinForm& form, int field, const std::string& text) {
    form.field = field;
    for (char c : text)
        typeIntoJoin(form, c);
}

// No argument holds the secret in any spelling.
void expectNoSecretIn(const Arguments& arguments, const std::string& phrase,
                      const std::string& code) {
    // The phrase without its dashes. Only its first eight characters are looked for below, so that
    // an argument holding just a part of the secret fails too.
    std::string compact;
    for (char c : phrase)
        if (c != '-')
            compact += c;
    for (const std::string& argument : arguments) {
        EXPECT_EQ(argument.find(phrase), std::string::npos) << argument;
        EXPECT_EQ(argument.find(compact.substr(0, 8)), std::string::npos) << argument;
        // The callers without an invite code pass an empty string. Searching for that would
        // succeed at position 0 of every argument and fail the check for no reason, so it is
        // skipped.
        if (!code.empty()) {
            EXPECT_EQ(argument.find(code.substr(0, 9)), std::string::npos) << argument;
        }
    }
}

// The code alone has to supply the address, the port and the secret. The secret is made anew on
// each run, so the expected input is derived from it with passPhrase instead of being written out.
TEST(JoinForm, AnInviteCodeJoinsItsAddressWithItsSecretOnTheInput) {
    Invite invite;
    invite.address = {127, 0, 0, 1};
    invite.port = 30123;
    invite.secret = makeMatchSecret();
    const std::string code = inviteCode(invite);
    const std::string phrase = passPhrase(invite.secret);
    // The second pass types the same code in lower case and must give the same launch. The cast to
    // unsigned char is there because std::tolower is undefined for negative char values.
    for (bool lowerCase : {false, true}) {
        JoinForm form;
        std::string typed = code;
        if (lowerCase)
            for (char& c : typed)
                c = char(std::tolower(static_cast<unsigned char>(c)));
        typeInto(form, JOIN_ADDRESS, typed);
        form.port = "1"; // the code's port wins
        const JoinChoice choice = joinChoice(form);
        ASSERT_TRUE(choice.ready) << typed;
        // The port is the invite's 30123, not the 1 set in the form. The "-" takes the secret's
        // place in the arguments, and the phrase itself goes to the input as one line ended by a
        // newline.
        EXPECT_EQ(choice.launch.arguments,
                  (Arguments{"--menu", "--join", "127.0.0.1:30123", "--secret", "-"}));
        EXPECT_EQ(choice.launch.input, phrase + "\n");
        EXPECT_EQ(choice.remembered, "") << "a code is never kept in the joined list";
        expectNoSecretIn(choice.launch.arguments, phrase, code);
    }
}

// The phrase is typed as sixteen bare lower-case letters and must reach the input in upper case,
// in four groups of four joined by dashes. Unlike a code, a plain address is remembered, without
// its port.
TEST(JoinForm, AnAddressWithAPassPhraseGivesThePhraseOnTheInput) {
    JoinForm form;
    typeInto(form, JOIN_ADDRESS, "127.0.0.1");
    form.port = "24681";
    typeInto(form, JOIN_PHRASE, "abcdefghjkmnpqrs"); // no separators, lower case
    const JoinChoice choice = joinChoice(form);
    ASSERT_TRUE(choice.ready);
    EXPECT_EQ(choice.launch.arguments,
              (Arguments{"--menu", "--join", "127.0.0.1:24681", "--secret", "-"}));
    EXPECT_EQ(choice.launch.input, "ABCD-EFGH-JKMN-PQRS\n");
    EXPECT_EQ(choice.remembered, "127.0.0.1");
    expectNoSecretIn(choice.launch.arguments, "ABCD-EFGH-JKMN-PQRS", "");
}

// Neither port nor phrase is touched, so 24680 here is the port a new form starts with. Without a
// phrase there is no --secret argument, and nothing is written to the input.
TEST(JoinForm, AnAddressWithoutAPhraseJoinsBare) {
    JoinForm form;
    typeInto(form, JOIN_ADDRESS, "127.0.0.1");
    const JoinChoice choice = joinChoice(form);
    ASSERT_TRUE(choice.ready);
    EXPECT_EQ(choice.launch.arguments, (Arguments{"--menu", "--join", "127.0.0.1:24680"}));
    EXPECT_EQ(choice.launch.input, "");
    EXPECT_EQ(choice.remembered, "127.0.0.1");
}

// The watch item's form: the same address, code and phrase, launched with --watch.
TEST(JoinForm, WatchingLaunchesWatchWithTheSecretOnTheInput) {
    Invite invite;
    invite.address = {10, 0, 0, 7};
    invite.port = 24690;
    invite.secret = makeMatchSecret();
    JoinForm byCode;
    typeInto(byCode, JOIN_ADDRESS, inviteCode(invite));
    JoinForm byPhrase;
    typeInto(byPhrase, JOIN_ADDRESS, "10.0.0.7");
    byPhrase.port = "24690";
    typeInto(byPhrase, JOIN_PHRASE, passPhrase(invite.secret));
    // Both ways of filling in the form must end in the same launch: the code carries the port
    // 24690 and the secret, while the other form gets them in its own fields.
    for (const JoinForm* form : {&byCode, &byPhrase}) {
        const JoinChoice choice = joinChoice(*form, true);
        ASSERT_TRUE(choice.ready);
        EXPECT_EQ(choice.launch.arguments,
                  (Arguments{"--menu", "--watch", "10.0.0.7:24690", "--secret", "-"}));
        EXPECT_EQ(choice.launch.input, passPhrase(invite.secret) + "\n");
        expectNoSecretIn(choice.launch.arguments, passPhrase(invite.secret), inviteCode(invite));
    }
    // Digits and dashes laid out like a code, with only three digits in the last group, must be
    // refused and not be taken for the name of a host.
    JoinForm mistyped;
    typeInto(mistyped, JOIN_ADDRESS, "0000-0000-0000-0000-0000-0000-001");
    EXPECT_FALSE(joinChoice(mistyped, true).ready);
}

struct Unready {
    const char* name;
    std::string address;
    std::string port;
    std::string phrase;
};

class JoinFormUnready : public testing::TestWithParam<Unready> {};

// The fields are set directly, not typed, so that a case can hold text the typing would have
// altered or dropped. A refused form must leave the launch empty as well as give a note, so a
// caller has nothing half-built to start.
TEST_P(JoinFormUnready, SaysWhyAndDoesNotLaunch) {
    JoinForm form;
    form.address = GetParam().address;
    form.port = GetParam().port;
    form.phrase = GetParam().phrase;
    const JoinChoice choice = joinChoice(form);
    EXPECT_FALSE(choice.ready);
    EXPECT_NE(choice.note, nullptr);
    EXPECT_TRUE(choice.launch.arguments.empty());
    EXPECT_EQ(choice.launch.input, "");
}

// A valid code with its first character replaced: a 1 becomes 2 and anything else becomes 1, so
// the result differs from the real code whatever that began with.
std::string mistypedCode() {
    Invite invite;
    invite.address = {127, 0, 0, 1};
    invite.port = 24680;
    std::string code = inviteCode(invite);
    code[0] = code[0] == '1' ? '2' : '1';
    return code;
}

// Each case has one fault. 65536 is one past the largest port number, ABCD-EFGH has eight of the
// sixteen characters, and the last phrase has the right length but ends in U.
INSTANTIATE_TEST_SUITE_P(
    Cases, JoinFormUnready,
    testing::Values(
        Unready{"NoAddress", "", "24680", ""}, Unready{"MistypedCode", mistypedCode(), "24680", ""},
        Unready{"NoPort", "127.0.0.1", "", ""}, Unready{"PortTooLarge", "127.0.0.1", "65536", ""},
        Unready{"PhraseTooShort", "127.0.0.1", "24680", "ABCD-EFGH"},
        Unready{"PhraseWithALetterCrockfordLacks", "127.0.0.1", "24680", "ABCD-EFGH-JKMN-PQRU"}),
    [](const testing::TestParamInfo<Unready>& info) { return std::string(info.param.name); });

// The port is cleared first because a new form already holds one. Letters and the point drop out
// of "2a4.6", leaving 246. The address field takes letters too, in upper case, since invite codes
// are typed there; only the space is lost. The final erase falls on the phrase, the last field
// typed into, so the address must stay as it was.
TEST(JoinForm, EachFieldTakesOnlyItsCharacters) {
    JoinForm form;
    form.port.clear();
    typeInto(form, JOIN_PORT, "2a4.6");
    EXPECT_EQ(form.port, "246");
    typeInto(form, JOIN_PHRASE, "ab.c:d-e f");
    EXPECT_EQ(form.phrase, "ABCD-EF");
    typeInto(form, JOIN_ADDRESS, "10.0.0.1:9 x");
    EXPECT_EQ(form.address, "10.0.0.1:9X");
    typeInto(form, JOIN_PHRASE, std::string(40, 'A'));
    EXPECT_LE(form.phrase.size(), 24u);
    eraseInJoin(form);
    EXPECT_EQ(form.address, "10.0.0.1:9X") << "erasing works in the field typed into";
}

// The phrase picker must offer the ten digits and the letters without I, L, O and U. For the
// address, rfind with position 0 tests only the beginning: digits and point come first, and more
// may follow.
TEST(JoinForm, ThePickerOffersTheFieldsCharacters) {
    JoinForm form;
    form.field = JOIN_PHRASE;
    const std::string phrasePicker = joinPicker(form);
    for (char c : std::string("0123456789ABCDEFGHJKMNPQRSTVWXYZ"))
        EXPECT_NE(phrasePicker.find(c), std::string::npos) << c;
    EXPECT_EQ(phrasePicker.find('.'), std::string::npos);
    form.field = JOIN_ADDRESS;
    EXPECT_EQ(std::string(joinPicker(form)).rfind("0123456789.", 0), 0u);
    form.field = JOIN_PORT;
    EXPECT_STREQ(joinPicker(form), "0123456789");
}

TEST(HostLaunch, ProtectionOffLetsABareJoinIn) {
    EXPECT_EQ(hostLaunch(24680, true).arguments, (Arguments{"--menu", "--host", "24680"}));
    EXPECT_EQ(hostLaunch(24680, false).arguments,
              (Arguments{"--menu", "--host", "24680", "--unprotected"}));
}

} // namespace
