/*
 * Builds the paired texts that tell the player and the terminal what the network match is doing.
 * The functions keep nothing between calls: values come in as arguments, and a NetworkNotice goes
 * out with the screen text first and the terminal text second. Both are strings, so swapping them
 * in a return would still compile and send each text to the wrong place. The refusal notices share
 * difference(), and the waiting and connecting notices take in unprotectedNotice() when the match
 * has no secret.
 */
#include "net/match/network_notices.h"

#include "resources/translation.h"

namespace {

// The separator goes in only once some text is there, so none leads or trails: {"a", "b"} gives
// "a, b", and an empty list gives an empty text.
std::string joined(const std::vector<std::string>& parts) {
    std::string text;
    for (const std::string& part : parts)
        text += (text.empty() ? "" : ", ") + part;
    return text;
}

// The own value comes first because the sentence in difference() says "here and there": own 3 and
// other 4 give "3, 4".
std::string versions(uint16_t own, uint16_t other) {
    return std::to_string(own) + ", " + std::to_string(other);
}

// What differs, in words for the screen and the terminal, the own value first.
NetworkNotice difference(const RefuseMessage& refusal, uint16_t ownVersion,
                         const std::string& ownBuild) {
    // There is no default case, so a compiler that checks enum switches can point out a reason
    // added later. Until it has a case of its own, such a reason leaves the switch and is told as
    // BUSY.
    switch (refusal.reason) {
    case RefuseReason::VERSION:
        return {trWith(N_("jin\xe1 verze protokolu (tady %s, tam %s)"),
                       {std::to_string(ownVersion), std::to_string(refusal.version)}),
                "the protocol versions differ (here and there: " +
                    versions(ownVersion, refusal.version) + ")"};
    case RefuseReason::BUILD:
        return {trWith(N_("jin\xe9 sestaven\xed hry\ntady %s\ntam %s"), {ownBuild, refusal.build}),
                "the builds differ (here: " + ownBuild + "; there: " + refusal.build + ")"};
    case RefuseReason::OVER:
        // The literal is split because a \x escape runs on over every hex digit that follows:
        // unsplit, \xe8 and the first letter of "ekal" would be read as one escape, \xe8e. The
        // splits in the Czech texts below have the same ground, so keep them when editing.
        return {tr("z\xe1pas, do kter\xe9ho se vrac\xedte, u\x9e skon\xe8il: \xe8"
                   "ekal na v\xe1s 30 s"),
                "the match this program left is over: it waited 30 s for it to come back; "
                "join again for a new match"};
    case RefuseReason::BUSY:
        break;
    }
    return {tr("hostitel u\x9e hraje s n\xeck\xfdm jin\xfdm"),
            "the host already plays with someone else"};
}

} // namespace

NetworkNotice waitingNotice(uint16_t port, const std::vector<std::string>& addresses,
                            const std::string& passPhrase) {
    // Both halves serve when passPhrase is empty. With a phrase, the screen gets the phrase itself
    // and the terminal only a hint where to find it, so it must not be added to the terminal text.
    NetworkNotice unprotected = unprotectedNotice();
    return {trWith(N_("\xc8"
                      "ek\xe1m na druh\xe9ho hr\xe1\xe8"
                      "e: port %s\nadresy %s"),
                   {std::to_string(port), joined(addresses)}) +
                "\n" +
                (passPhrase.empty() ? unprotected.screen : trWith(N_("heslo %s"), {passPhrase})),
            "waiting for the other player on UDP port " + std::to_string(port) + " at " +
                joined(addresses) +
                (passPhrase.empty() ? "; " + unprotected.terminal
                                    : "; the pass phrase to join with is on this screen")};
}

NetworkNotice connectingNotice(const std::string& address, uint16_t port, uint32_t secondsLeft,
                               bool protectedMatch) {
    std::string where = address + ":" + std::to_string(port);
    // Zero means no countdown, and the bracket is left out. The seconds appear on the screen only;
    // the terminal text does not carry them.
    std::string left =
        secondsLeft ? trWith(N_(" (je\x9at\xec %s s)"), {std::to_string(secondsLeft)}) : "";
    // The warning goes on a second screen line but after a semicolon in the terminal text, which
    // WatchDriver::show() prints as one line with its own line break.
    return {trWith(N_("P\xf8ipojuji se k %s"), {where}) + left +
                (protectedMatch ? "" : "\n" + unprotectedNotice().screen),
            "connecting to " + where + (protectedMatch ? "" : "; " + unprotectedNotice().terminal)};
}

// For a protected match the texts name a wrong pass phrase as a second possible cause, since from
// this side both look alike: no answer. WatchDriver::connect() shows this when the link ends while
// it is still connecting.
NetworkNotice unreachableNotice(const std::string& address, uint16_t port, bool protectedMatch) {
    std::string where = address + ":" + std::to_string(port);
    return {trWith(N_("Hostitel %s neodpov\xed"
                      "d\xe1"),
                   {where}) +
                (protectedMatch ? tr("\n(je heslo spr\xe1vn\xe9?)") : ""),
            "no host answers at " + where +
                (protectedMatch ? " (or the pass phrase is not the host's)" : "")};
}

// Serves alone and as a part of other notices, which put a line break before the screen half and
// "; " before the terminal half. Neither half should therefore begin or end with a separator.
NetworkNotice unprotectedNotice() {
    return {tr("nechr\xe1n\xecn\xfd z\xe1pas: kdokoli m\xf9\x9e"
               "e do n\xecj zasahovat"),
            "the match is unprotected: anyone who can reach the port can join or disturb it"};
}

// Judges nothing itself: the caller decides when the round trip is too long.
NetworkNotice tooSlowNotice(uint32_t roundTripMs) {
    return {
        trWith(N_("Linka je p\xf8\xedli\x9a pomal\xe1: odezva %s ms, hra b\xec\x9e\xed pomaleji"),
               {std::to_string(roundTripMs)}),
        "the line is too slow for the match: round trip " + std::to_string(roundTripMs) +
            " ms; the match runs slower than it should"};
}

NetworkNotice newMatchNotice() {
    return {tr("Nov\xfd z\xe1pas s nov\xfdm hr\xe1\xe8"
               "em"),
            "a new player joined: a fresh network match begins"};
}

// Wraps a fixed opening around what difference() returns, so the wording for a new refuse reason
// has to be added only there.
NetworkNotice refusedNotice(const RefuseMessage& refusal, uint16_t ownVersion,
                            const std::string& ownBuild) {
    NetworkNotice what = difference(refusal, ownVersion, ownBuild);
    return {trWith(N_("Odm\xedtnuto: %s"), {what.screen}),
            "the host refused the match: " + what.terminal};
}

// Takes the same path as refusedNotice(), but from the host's end: the own values are the host's,
// so "here" and "there" stay right on either side.
NetworkNotice refusedJoinerNotice(const RefuseMessage& refusal, uint16_t ownVersion,
                                  const std::string& ownBuild) {
    NetworkNotice what = difference(refusal, ownVersion, ownBuild);
    return {trWith(N_("Odm\xedtnut hr\xe1\xe8: %s"), {what.screen}),
            "refused a player: " + what.terminal};
}

NetworkNotice leftNotice() {
    return {tr("Druh\xfd hr\xe1\xe8 ode\x9a"
               "el"),
            "the other player left; the match goes on here"};
}

namespace {

// Begins with a space so that it can follow a sentence directly. Unlike the countdown in
// connectingNotice(), it prints a zero too.
std::string secondsLeftText(uint32_t secondsLeft) {
    return trWith(N_(" (je\x9at\xec %s s)"), {std::to_string(secondsLeft)});
}

// Rounds up, so that a transfer that has begun does not show as 0: 1 and 1024 bytes give 1, 1025
// give 2, and 0 stays 0.
std::string kilobytes(size_t bytes) {
    return std::to_string((bytes + 1023) / 1024);
}

} // namespace

NetworkNotice rejoinWaitNotice(uint32_t secondsLeft) {
    return {tr("Druh\xfd hr\xe1\xe8 vypadl: z\xe1pas na n\xecj \xe8"
               "ek\xe1") +
                secondsLeftText(secondsLeft) + "\n" + tr("Enter: hr\xe1t d\xe1l s\xe1m"),
            "the other player left; the match waits " + std::to_string(secondsLeft) +
                " s for it to join again (Return plays on alone)"};
}

NetworkNotice rejoinedNotice(uint32_t step) {
    return {tr("Druh\xfd hr\xe1\xe8 je zp\xect"),
            "the other player joined again: the match goes on from step " +
                std::to_string(step)};
}

NetworkNotice hostLostNotice(uint32_t secondsLeft) {
    return {tr("Spojen\xed s hostitelem se p\xf8"
               "eru\x9ailo: p\xf8ipojuji se znovu") +
                secondsLeftText(secondsLeft),
            "the host fell silent; joining it again for " + std::to_string(secondsLeft) + " s"};
}

NetworkNotice hostGoneNotice() {
    return {tr("Hostitel se nevr\xe1til: hra pokra\xe8uje tady"),
            "the host did not come back; the match goes on here"};
}

// Progress is on the screen only: 1500 of 4096 bytes show as 2 of 4 kB, while the terminal names
// the total and the step. WatchDriver uses just the screen half, first with 0 and 0 and then again
// as chunks come in.
NetworkNotice receivingNotice(size_t heldBytes, size_t totalBytes, uint32_t step) {
    return {trWith(N_("P\xf8"
                      "eb\xedr\xe1m stav z\xe1pasu: %s z %s kB"),
                   {kilobytes(heldBytes), kilobytes(totalBytes)}),
            "taking the match's state from the host (" + std::to_string(totalBytes) +
                " bytes) to go on at step " + std::to_string(step)};
}

NetworkNotice resumedNotice(uint32_t step, int tank) {
    return {tr("Z\xe1pas pokra\xe8uje"),
            "the network match goes on from step " + std::to_string(step) +
                "; this side drives tank " + std::to_string(tank)};
}

// The cause in why completes the terminal sentence; the screen text leaves it out.
NetworkNotice transferFailedNotice(const std::string& why) {
    return {tr("Stav z\xe1pasu od hostitele nelze p\xf8"
               "evz\xedt"),
            "the match's state from the host cannot be taken: " + why};
}

NetworkNotice divergedNotice(uint32_t step, const std::string& reportPath) {
    return {trWith(N_("Hry se roze\x9aly v kroku %s\nzpr\xe1va: %s"),
                   {std::to_string(step), reportPath}),
            "the two sides' matches differ at step " + std::to_string(step) + "; the report is " +
                reportPath};
}

// Recognises the link's error by English phrases within it, so rewording such an error where it is
// made loses its Czech text here.
NetworkNotice startProblemNotice(const std::string& reason) {
    // The link's reasons, by their beginnings and ends; anything else by its English text.
    auto has = [&](const char* part) { return reason.find(part) != std::string::npos; };
    std::string czech;
    // The first phrase found wins, so the order ranks the causes: a reason with both "another
    // program uses it" and "cannot be opened" is told as a port in use, not as the general
    // failure.
    if (has("another program uses it"))
        czech = tr("UDP port u\x9e pou\x9e\xedv\xe1 jin\xfd program");
    else if (has("it is not permitted"))
        czech = tr("UDP port nen\xed dovoleno otev\xf8\xedt");
    else if (has("cannot be opened"))
        czech = tr("UDP port nelze otev\xf8\xedt");
    else if (has("IPv6"))
        czech = tr("adresy IPv6 zat\xedm nejsou podporov\xe1ny");
    else if (has("is not known"))
        czech = tr("adresa nen\xed zn\xe1m\xe1");
    else
        czech = reason;
    return {trWith(N_("S\xed\x9d nelze pou\x9e\xedt: %s"), {czech}), reason};
}

// The port argument is this machine's, while externalPort is the router's, and the two can differ:
// with 7000 here and 7001 there, a player outside has to use 7001.
NetworkNotice forwardNotice(const ForwardStatus& status, uint16_t port) {
    std::string udp = "UDP port " + std::to_string(port);
    switch (status.state) {
    case ForwardState::ASKING:
        return {tr("Pt\xe1m se routeru na p\xf8"
                   "esm\xec"
                   "rov\xe1n\xed portu"),
                "asking the router to forward " + udp};
    // The braces are needed for the local where: without them the jump to the NONE case would
    // cross its initialisation, which C++ does not allow.
    case ForwardState::FORWARDED: {
        // A forward whose outer address is unknown still counts as made; the outer port is then
        // all that can be told.
        if (status.externalAddress.empty())
            return {trWith(N_("Router p\xf8"
                              "esm\xec"
                              "rov\xe1v\xe1 port %s"),
                           {std::to_string(status.externalPort)}),
                    "the router forwards " + udp + " to this machine (" + status.method +
                        ") from its port " + std::to_string(status.externalPort) +
                        "; it does not say its outer address"};
        std::string where = status.externalAddress + ":" + std::to_string(status.externalPort);
        return {trWith(N_("Adresa p\xf8"
                          "es router: %s"),
                       {where}),
                "the router forwards " + udp + " to this machine (" + status.method +
                    "); it is reached from outside at " + where};
    }
    case ForwardState::NONE:
        break;
    }
    // Names this machine's port, as no forward exists here whose outer port could be given.
    std::string byHand = trWith(N_("p\xf8"
                                   "esm\xec"
                                   "rujte UDP port %s ru\xe8n\xec"),
                                {std::to_string(port)});
    // The refused flag tells a router that said no from one that gave no answer; the same sentence
    // about forwarding by hand follows either way. The reason text goes to the terminal only.
    return {std::string(status.refused ? tr("Router odm\xedtl p\xf8"
                                            "esm\xec"
                                            "rovat port:\n")
                                       : tr("\x8e\xe1"
                                            "dn\xfd router neodpov\xec"
                                            "d\xec"
                                            "l:\n")) +
                byHand,
            "no router forwards " + udp + " (" + status.reason + "); forward it to this machine " +
                "by hand to be joined from outside this network"};
}
