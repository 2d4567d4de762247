// The contract's table as text: a class's labels, children and lock spans each one line, read
// into the contract's values when the table is first asked for. The table is then data that
// one reader walks, not code that builds each value.
//
// Children are apart by spaces, each `PATH@FRAME,FRAME...[#MIN][:LABEL,LABEL...]`: the frames,
// one per name of the path, each a number when it is all digits, else a label; MIN the frames
// the class at the end of the chain needs (1 when not given); the labels it needs.
// "box1.mchit1@2,a1#3:a2" reads as ChildNeed{"box1.mchit1", {2, "a1"}, 3, {"a2"}}. A child
// written wrong (no frame, an empty name or frame, a MIN that is not a number of at least 1)
// is read with no frames, which the contract's check names as a declaration fault.
//
// Labels are apart by spaces; lock spans too, each `FIRST..LAST`.
#pragma once

#include "game/contract.h"

#include <string>
#include <string_view>
#include <vector>

namespace game::contract {

/// One class of the table, every list as its text.
struct ClassRow {
    const char* className;
    int minFrames;
    const char* labels;
    const char* children;
    const char* lockSpans;
};

/// The child one entry of the notation declares.
ChildNeed childFrom(std::string_view entry);

/// Every child of `text`, in its order, appended to `out`.
void appendChildren(std::vector<ChildNeed>& out, std::string_view text);

/// The class a row declares.
ClassNeeds classFrom(const ClassRow& row);

} // namespace game::contract
