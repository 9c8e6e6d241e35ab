/*
 * Filters what is typed into the join screen's three fields and turns the filled form into a
 * launch, or into a note saying what is wrong. The field index steers typing, erasing and the
 * picker alike. Full checks wait until joinChoice, so a half-typed form is never refused.
 */
#include "menu/join_form.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "net/invite_code.h"
#include "net/match_secret.h"
#include "resources/translation.h"

namespace {

constexpr size_t LONGEST_ADDRESS = 64;
constexpr size_t LONGEST_PORT = 5;
// Sixteen symbols and their separators, with room for a few stray ones.
constexpr size_t LONGEST_PHRASE = 24;
// The pickers leave out the letters I, L, O and U; the keyboard can still type them.
constexpr const char* ADDRESS_PICKER = "0123456789.ABCDEFGHJKMNPQRSTVWXYZ-";
constexpr const char* PORT_PICKER = "0123456789";
constexpr const char* PHRASE_PICKER = "0123456789ABCDEFGHJKMNPQRSTVWXYZ-";

// Gives 0 for an unusable port. Five digits at most keep the number small: "70000" is read whole
// and then refused by the range.
unsigned portOf(const std::string& text) {
    if (text.empty() || text.size() > LONGEST_PORT)
        return 0;
    unsigned long port = std::strtoul(text.c_str(), nullptr, 10);
    return port >= 1 && port <= 65535 ? unsigned(port) : 0;
}

// Any field number other than the port's or the phrase's means the address.
std::string& fieldText(JoinForm& form) {
    if (form.field == JOIN_PORT)
        return form.port;
    return form.field == JOIN_PHRASE ? form.phrase : form.address;
}

} // namespace

void typeIntoJoin(JoinForm& form, char c) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if (form.field == JOIN_PORT) {
        if (std::isdigit(byte) && form.port.size() < LONGEST_PORT)
            form.port += c;
        return;
    }
    const bool phrase = form.field == JOIN_PHRASE;
    // Letters and dashes fit the address field because it takes invite codes as well.
    const bool fits = std::isalnum(byte) || c == '-' || (!phrase && (c == '.' || c == ':'));
    std::string& text = fieldText(form);
    if (fits && text.size() < (phrase ? LONGEST_PHRASE : LONGEST_ADDRESS))
        text += static_cast<char>(std::toupper(byte));
}

void eraseInJoin(JoinForm& form) {
    std::string& text = fieldText(form);
    if (!text.empty())
        text.pop_back();
}

const char* joinPicker(const JoinForm& form) {
    if (form.field == JOIN_PORT)
        return PORT_PICKER;
    return form.field == JOIN_PHRASE ? PHRASE_PICKER : ADDRESS_PICKER;
}

// The address is tried as an invite code first. A code brings its own port and secret, so the
// form's other two fields are then ignored and nothing is remembered.
JoinChoice joinChoice(const JoinForm& form, bool watch) {
    JoinChoice choice;
    ModeLaunch (*launch)(const std::string&, const std::string&) = watch ? watchLaunch : joinLaunch;
    if (form.address.empty()) {
        choice.note = N_("Napi\x9a adresu nebo k\xf3"
                         "d pozv\xe1nky.");
        return choice;
    }
    Invite invite;
    switch (readInviteCode(form.address, invite)) {
    case InviteReading::CODE:
        choice.launch = launch(dottedText(invite.address) + ":" + std::to_string(invite.port),
                               passPhrase(invite.secret));
        choice.ready = true;
        return choice;
    case InviteReading::MISTYPED:
        choice.note = N_("K\xf3"
                         "d pozv\xe1nky nesouhlas\xed, zkontroluj ho.");
        return choice;
    case InviteReading::NOT_A_CODE:
        break;
    }
    const unsigned port = portOf(form.port);
    if (port == 0) {
        choice.note = N_("Port je \xe8\xedslo od 1 do 65535.");
        return choice;
    }
    std::string phrase;
    // An empty phrase is allowed and passed on empty; a given one must be readable, and is written
    // anew from the secret it stands for.
    if (!form.phrase.empty()) {
        std::optional<MatchSecret> secret = readPassPhrase(form.phrase);
        if (!secret) {
            choice.note = N_("Heslo m\xe1 16 p\xedsmen a \xe8\xedslic (ABCD-EFGH-JKMN-PQRS).");
            return choice;
        }
        phrase = passPhrase(*secret);
    }
    choice.launch = launch(form.address + ":" + std::to_string(port), phrase);
    choice.remembered = form.address;
    choice.ready = true;
    return choice;
}
