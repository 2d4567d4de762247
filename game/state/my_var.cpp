#include "game/state/my_var.h"

#include <map>

namespace game {

namespace {

/// A field as a member of the record: exactly one of the two is set.
struct Member {
    bool MyVar::*flag = nullptr;
    int MyVar::*number = nullptr;
};

const std::map<std::string, Member, std::less<>>& members() {
    static const std::map<std::string, Member, std::less<>> t = [] {
        std::map<std::string, Member, std::less<>> m;
#define TV_BOOL(n) m[#n] = Member{&MyVar::n, nullptr};
#define TV_INT(n, d) m[#n] = Member{nullptr, &MyVar::n};
        TV_MYVAR_BOOLS(TV_BOOL)
        TV_MYVAR_INTS(TV_INT)
#undef TV_BOOL
#undef TV_INT
        return m;
    }();
    return t;
}

const Member* memberOf(std::string_view name) {
    auto it = members().find(name);
    return it == members().end() ? nullptr : &it->second;
}

} // namespace

bool MyVar::hasField(std::string_view name) {
    return memberOf(name) != nullptr;
}

std::optional<MyVar::Field> MyVar::field(std::string_view name) {
    const Member* m = memberOf(name);
    if (!m) return std::nullopt;
    if (m->flag) return Field{&(this->*m->flag), nullptr};
    return Field{nullptr, &(this->*m->number)};
}

bool MyVar::flag(const std::string& name) const {
    const Member* m = memberOf(name);
    return m && m->flag && this->*m->flag;
}

void MyVar::setFlag(const std::string& name, bool v) {
    if (const Member* m = memberOf(name); m && m->flag) this->*m->flag = v;
}

int MyVar::number(const std::string& name) const {
    const Member* m = memberOf(name);
    return m && m->number ? this->*m->number : 0;
}

void MyVar::setNumber(const std::string& name, int v) {
    if (const Member* m = memberOf(name); m && m->number) this->*m->number = v;
}

std::optional<std::string> MyVar::describe(std::string_view name) const {
    const Member* m = memberOf(name);
    if (!m) return std::nullopt;
    if (m->flag) return this->*m->flag ? "true" : "false";
    return std::to_string(this->*m->number);
}

} // namespace game
