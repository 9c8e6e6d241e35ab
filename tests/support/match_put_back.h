// Work done on the program's match that leaves the match as it was: the whole state is saved
// first and restored after, in this process. (A forked child would inherit the locks that the
// sound mixer's thread holds at that moment, and could wait on one of them for ever.)
#pragma once

#include "input/match_state.h"

template <class Work> auto withMatchPutBack(Work&& work) {
    MatchState before;
    saveMatchState(before);
    auto result = work();
    restoreMatchState(before);
    return result;
}
