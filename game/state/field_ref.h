// A field of the game-state record named by its member: a flag (set: true) or a counter
// (set: not 0). Catalogues use it where the code reads either kind.
#pragma once

#include "game/state/my_var.h"

namespace game {

struct FieldRef {
    bool MyVar::*flag = nullptr;
    int MyVar::*number = nullptr;

    FieldRef() = default;
    FieldRef(bool MyVar::*f) : flag(f) {} // implicit on purpose: a table names the member
    FieldRef(int MyVar::*n) : number(n) {}

    explicit operator bool() const { return flag || number; }
    bool isSet(const MyVar& v) const { return flag ? v.*flag : number && v.*number != 0; }
};

} // namespace game
