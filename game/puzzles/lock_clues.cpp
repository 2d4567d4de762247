/*
 * Pairs each lock's opened flag with its clue flags in one table, and answers from it whether a
 * lock may open. The flags are pointers to members, so the table holds no progress itself and
 * cluesMet reads the record it is given.
 */
#include "game/puzzles/lock_clues.h"

#include "game/puzzles/selector_lock.h"

#include <algorithm>

namespace game {

const std::vector<LockClues>& lockClues() {
    using M = MyVar;
    static const std::vector<LockClues> all = [] {
        std::vector<LockClues> v;
        for (const LockSpec& s : lockSpecs())
            v.push_back({s.className, s.done, s.clues});
        v.push_back({"Symbol41_234", &M::Scroll2Done, {&M::Scroll2Clue}});
        v.push_back({"Symbol67_38", &M::BubbleDone, {&M::BubbleClue}});
        // Both boards share a class name; only the opened flag tells their rows apart.
        v.push_back({"Symbol6copy4_203", &M::Puzz1Done, {&M::Scroll1Clue}});
        v.push_back({"Symbol6copy4_203", &M::Puzz2Done, {&M::Scroll1Clue}});
        v.push_back({"Symbol80_230", &M::Scroll3Done, {&M::Scroll3Clue}});
        return v;
    }();
    return all;
}

bool cluesMet(const MyVar& record, bool MyVar::*opened) {
    for (const LockClues& l : lockClues())
        if (l.opened == opened)
            return std::all_of(l.clues.begin(), l.clues.end(),
                               [&record](bool MyVar::*c) { return record.*c; });
    return true;
}

} // namespace game
