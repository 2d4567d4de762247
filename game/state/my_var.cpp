#include "game/state/my_var.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace game {

namespace {

/// A field as a member of the record: exactly one of the two is set.
struct Member {
    bool MyVar::*flag = nullptr;
    int MyVar::*number = nullptr;
};

struct Entry {
    std::string_view name;
    Member member;
};

/// Every field by name, sorted when compiled: a table in the program's data, where a map built
/// at the first look-up cost its code one insertion per field.
constexpr auto kMembers = [] {
    std::array entries{
#define TV_BOOL(n) Entry{#n, {&MyVar::n, nullptr}},
#define TV_INT(n, d) Entry{#n, {nullptr, &MyVar::n}},
        TV_MYVAR_BOOLS(TV_BOOL) TV_MYVAR_INTS(TV_INT)
#undef TV_BOOL
#undef TV_INT
    };
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return a.name < b.name; });
    return entries;
}();

const Member* memberOf(std::string_view name) {
    auto it = std::lower_bound(kMembers.begin(), kMembers.end(), name,
                               [](const Entry& e, std::string_view n) { return e.name < n; });
    return it != kMembers.end() && it->name == name ? &it->member : nullptr;
}

} // namespace

bool MyVar::hasField(std::string_view name) {
    return memberOf(name) != nullptr;
}

std::optional<MyVar::Field> MyVar::field(std::string_view name) {
    const Member* m = memberOf(name);
    if (!m) return std::nullopt;
    // The pointer leads into this record, so it must not outlive it; reset_fun() assigns in place
    // and leaves it valid.
    if (m->flag) return Field{&(this->*m->flag), nullptr};
    return Field{nullptr, &(this->*m->number)};
}

bool MyVar::flag(const std::string& name) const {
    const Member* m = memberOf(name);
    // A counter's name reads false whatever its value: flag("cframe") is false even at 1.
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
