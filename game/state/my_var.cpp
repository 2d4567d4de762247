#include "game/state/my_var.h"

#include <map>

namespace game {

void MyVar::reset_fun() {
#define TV_BOOL(n) n = false;
#define TV_INT(n, d) n = d;
    TV_MYVAR_BOOLS(TV_BOOL)
    TV_MYVAR_INTS(TV_INT)
#undef TV_BOOL
#undef TV_INT
}

namespace {

const std::map<std::string, MyVar::Field, std::less<>>& table() {
    static const std::map<std::string, MyVar::Field, std::less<>> t = [] {
        std::map<std::string, MyVar::Field, std::less<>> m;
#define TV_BOOL(n) m[#n] = MyVar::Field{&MyVar::n, nullptr};
#define TV_INT(n, d) m[#n] = MyVar::Field{nullptr, &MyVar::n};
        TV_MYVAR_BOOLS(TV_BOOL)
        TV_MYVAR_INTS(TV_INT)
#undef TV_BOOL
#undef TV_INT
        return m;
    }();
    return t;
}

} // namespace

std::optional<MyVar::Field> MyVar::field(std::string_view name) {
    auto it = table().find(name);
    if (it == table().end()) return std::nullopt;
    return it->second;
}

bool MyVar::flag(const std::string& name) {
    auto f = field(name);
    return f && f->flag && *f->flag;
}

void MyVar::setFlag(const std::string& name, bool v) {
    if (auto f = field(name); f && f->flag) *f->flag = v;
}

int MyVar::number(const std::string& name) {
    auto f = field(name);
    return f && f->number ? *f->number : 0;
}

void MyVar::setNumber(const std::string& name, int v) {
    if (auto f = field(name); f && f->number) *f->number = v;
}

std::optional<std::string> MyVar::describe(std::string_view name) {
    auto f = field(name);
    if (!f) return std::nullopt;
    if (f->flag) return *f->flag ? "true" : "false";
    return std::to_string(*f->number);
}

} // namespace game
