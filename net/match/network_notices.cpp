#include "net/match/network_notices.h"

namespace {

std::string joined(const std::vector<std::string>& parts) {
    std::string text;
    for (const std::string& part : parts)
        text += (text.empty() ? "" : ", ") + part;
    return text;
}

std::string versions(uint16_t own, uint16_t other) {
    return std::to_string(own) + ", " + std::to_string(other);
}

// What differs, in words for the screen and the terminal, the own value first.
NetworkNotice difference(const RefuseMessage& refusal, uint16_t ownVersion,
                         const std::string& ownBuild) {
    switch (refusal.reason) {
    case RefuseReason::VERSION:
        return {"jin\xe1 verze protokolu (tady " + std::to_string(ownVersion) + ", tam " +
                    std::to_string(refusal.version) + ")",
                "the protocol versions differ (here and there: " +
                    versions(ownVersion, refusal.version) + ")"};
    case RefuseReason::BUILD:
        return {"jin\xe9 sestaven\xed hry\ntady " + ownBuild + "\ntam " + refusal.build,
                "the builds differ (here: " + ownBuild + "; there: " + refusal.build + ")"};
    case RefuseReason::BUSY:
        break;
    }
    return {"hostitel u\x9e hraje s n\xeck\xfdm jin\xfdm",
            "the host already plays with someone else"};
}

} // namespace

NetworkNotice waitingNotice(uint16_t port, const std::vector<std::string>& addresses,
                            const std::string& passPhrase) {
    NetworkNotice unprotected = unprotectedNotice();
    return {"\xc8"
            "ek\xe1m na druh\xe9ho hr\xe1\xe8"
            "e: port " +
                std::to_string(port) + "\nadresy " + joined(addresses) + "\n" +
                (passPhrase.empty() ? unprotected.screen : "heslo " + passPhrase),
            "waiting for the other player on UDP port " + std::to_string(port) + " at " +
                joined(addresses) +
                (passPhrase.empty() ? "; " + unprotected.terminal
                                    : "; the pass phrase to join with is on this screen")};
}

NetworkNotice connectingNotice(const std::string& address, uint16_t port, uint32_t secondsLeft,
                               bool protectedMatch) {
    std::string where = address + ":" + std::to_string(port);
    std::string left = secondsLeft ? " (je\x9at\xec " + std::to_string(secondsLeft) + " s)" : "";
    return {"P\xf8ipojuji se k " + where + left +
                (protectedMatch ? "" : "\n" + unprotectedNotice().screen),
            "connecting to " + where + (protectedMatch ? "" : "; " + unprotectedNotice().terminal)};
}

NetworkNotice unreachableNotice(const std::string& address, uint16_t port, bool protectedMatch) {
    std::string where = address + ":" + std::to_string(port);
    return {"Hostitel " + where +
                " neodpov\xed"
                "d\xe1" +
                (protectedMatch ? "\n(je heslo spr\xe1vn\xe9?)" : ""),
            "no host answers at " + where +
                (protectedMatch ? " (or the pass phrase is not the host's)" : "")};
}

NetworkNotice unprotectedNotice() {
    return {"nechr\xe1n\xecn\xfd z\xe1pas: kdokoli m\xf9\x9e"
            "e do n\xecj zasahovat",
            "the match is unprotected: anyone who can reach the port can join or disturb it"};
}

NetworkNotice tooSlowNotice(uint32_t roundTripMs) {
    return {"Linka je p\xf8\xedli\x9a pomal\xe1: odezva " + std::to_string(roundTripMs) +
                " ms, hra b\xec\x9e\xed pomaleji",
            "the line is too slow for the match: round trip " + std::to_string(roundTripMs) +
                " ms; the match runs slower than it should"};
}

NetworkNotice newMatchNotice() {
    return {"Nov\xfd z\xe1pas s nov\xfdm hr\xe1\xe8"
            "em",
            "a new player joined: a fresh network match begins"};
}

NetworkNotice refusedNotice(const RefuseMessage& refusal, uint16_t ownVersion,
                            const std::string& ownBuild) {
    NetworkNotice what = difference(refusal, ownVersion, ownBuild);
    return {"Odm\xedtnuto: " + what.screen, "the host refused the match: " + what.terminal};
}

NetworkNotice refusedJoinerNotice(const RefuseMessage& refusal, uint16_t ownVersion,
                                  const std::string& ownBuild) {
    NetworkNotice what = difference(refusal, ownVersion, ownBuild);
    return {"Odm\xedtnut hr\xe1\xe8: " + what.screen, "refused a player: " + what.terminal};
}

NetworkNotice leftNotice() {
    return {"Druh\xfd hr\xe1\xe8 ode\x9el", "the other player left; the match goes on here"};
}

NetworkNotice divergedNotice(uint32_t step, const std::string& reportPath) {
    return {"Hry se roze\x9aly v kroku " + std::to_string(step) + "\nzpr\xe1va: " + reportPath,
            "the two sides' matches differ at step " + std::to_string(step) + "; the report is " +
                reportPath};
}

NetworkNotice startProblemNotice(const std::string& reason) {
    // The link's reasons, by their beginnings and ends; anything else by its English text.
    auto has = [&](const char* part) { return reason.find(part) != std::string::npos; };
    std::string czech;
    if (has("another program uses it"))
        czech = "UDP port u\x9e pou\x9e\xedv\xe1 jin\xfd program";
    else if (has("it is not permitted"))
        czech = "UDP port nen\xed dovoleno otev\xf8\xedt";
    else if (has("cannot be opened"))
        czech = "UDP port nelze otev\xf8\xedt";
    else if (has("IPv6"))
        czech = "adresy IPv6 zat\xedm nejsou podporov\xe1ny";
    else if (has("is not known"))
        czech = "adresa nen\xed zn\xe1m\xe1";
    else
        czech = reason;
    return {"S\xed\x9d nelze pou\x9e\xedt: " + czech, reason};
}

NetworkNotice forwardNotice(const ForwardStatus& status, uint16_t port) {
    std::string udp = "UDP port " + std::to_string(port);
    switch (status.state) {
    case ForwardState::ASKING:
        return {"Pt\xe1m se routeru na p\xf8"
                "esm\xec"
                "rov\xe1n\xed portu",
                "asking the router to forward " + udp};
    case ForwardState::FORWARDED: {
        if (status.externalAddress.empty())
            return {"Router p\xf8"
                    "esm\xec"
                    "rov\xe1v\xe1 port " +
                        std::to_string(status.externalPort),
                    "the router forwards " + udp + " to this machine (" + status.method +
                        ") from its port " + std::to_string(status.externalPort) +
                        "; it does not say its outer address"};
        std::string where = status.externalAddress + ":" + std::to_string(status.externalPort);
        return {"Adresa p\xf8"
                "es router: " +
                    where,
                "the router forwards " + udp + " to this machine (" + status.method +
                    "); it is reached from outside at " + where};
    }
    case ForwardState::NONE:
        break;
    }
    std::string byHand = "p\xf8"
                         "esm\xec"
                         "rujte UDP port " +
                         std::to_string(port) + " ru\xe8n\xec";
    return {(status.refused ? "Router odm\xedtl p\xf8"
                              "esm\xec"
                              "rovat port:\n"
                            : "\x8e\xe1"
                              "dn\xfd router neodpov\xec"
                              "d\xec"
                              "l:\n") +
                byHand,
            "no router forwards " + udp + " (" + status.reason + "); forward it to this machine " +
                "by hand to be joined from outside this network"};
}
