// The join screen's form: an address or an invite code, the port, and the host's pass phrase;
// and the launch it makes. The match's secret goes to the joining program on its standard input,
// never on its command line (which every process can read).
#pragma once

#include <string>

#include "menu/mode_launch.h"

enum JoinField { JOIN_ADDRESS = 0, JOIN_PORT = 1, JOIN_PHRASE = 2 };

struct JoinForm {
    std::string address; // an address or an invite code
    std::string port = "24680";
    std::string phrase;
    int field = JOIN_ADDRESS; // the field typed into
    int pick = 0;             // the character picker's character
};

// A character typed into the form's field; what the field cannot hold is left out (letters are
// kept upper-case).
void typeIntoJoin(JoinForm& form, char c);
void eraseInJoin(JoinForm& form);
// The characters the picker offers for the form's field.
const char* joinPicker(const JoinForm& form);

struct JoinChoice {
    bool ready = false;
    ModeLaunch launch;
    std::string remembered;     // for the "joined" list: a typed address; empty for a code
    const char* note = nullptr; // not ready: why (a text for tr)
};
// watch: the launch watches the host's match instead of joining it.
JoinChoice joinChoice(const JoinForm& form, bool watch = false);
