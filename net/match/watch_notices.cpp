/*
 * Builds each line a watcher sees as a pair: a translated text for the screen and an English one
 * for the terminal. The functions keep no state, so the caller picks the one that fits its phase
 * and passes in whatever varies, such as the address, the seconds left or the refusal.
 */
#include "net/match/watch_notices.h"

#include "resources/translation.h"

NetworkNotice watchConnectingNotice(const std::string& address, uint16_t port,
                                    uint32_t secondsLeft) {
    std::string where = address + ":" + std::to_string(port);
    // At 0 seconds the bracketed countdown is left out; the terminal text has no countdown at all.
    std::string left =
        secondsLeft ? trWith(N_(" (je\x9at\xec %s s)"), {std::to_string(secondsLeft)}) : "";
    return {trWith(N_("P\xf8ipojuji se ke sledov\xe1n\xed %s"), {where}) + left,
            "connecting to " + where + " to watch its match"};
}

NetworkNotice watchWaitingNotice() {
    // The literal is split after \xe8 because a hex escape takes in every hex digit that follows,
    // and the next letter, e, is one.
    return {tr("Sledujete: \xe8"
               "ek\xe1m na z\xe1pas hr\xe1\xe8\xf9"),
            "watching: waiting for the players' match"};
}

NetworkNotice watchBeginsNotice() {
    return {tr("Sledujete z\xe1pas"), "the match begins; watching it"};
}

NetworkNotice watchCatchingUpNotice() {
    return {tr("Doh\xe1n\xedm z\xe1pas"), "catching up with the match"};
}

NetworkNotice watchEndedNotice() {
    return {tr("Z\xe1pas skon\xe8il; \xe8"
               "ek\xe1m na dal\x9a\xed"),
            "the match is over; waiting for the next"};
}

NetworkNotice watchedHostGoneNotice() {
    return {tr("Hostitel ode\x9a"
               "el"),
            "the host is gone"};
}

NetworkNotice watchRefusedNotice(const RefuseMessage& refusal, uint16_t ownVersion,
                                 const std::string& ownBuild) {
    // Only BUSY is worded here, since for a watcher it means that the watchers' places are full,
    // not that the host already plays with someone.
    if (refusal.reason != RefuseReason::BUSY)
        return refusedNotice(refusal, ownVersion, ownBuild);
    std::string most = std::to_string(MAX_WATCHERS);
    return {trWith(N_("Hostitel u\x9e m\xe1 %s div\xe1ky"), {most}),
            "the host has " + most + " watchers already"};
}
