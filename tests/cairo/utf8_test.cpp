#include "platform/cairo/utf8.h"

#include <gtest/gtest.h>

namespace {

TEST(Utf8, KeepsWellFormedTextAndReplacesEachBadByte) {
    const std::string r = "\xEF\xBF\xBD";
    struct Case {
        std::string in, out;
    } cases[] = {
        {"", ""},
        {"plain ASCII", "plain ASCII"},
        {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x94\x91", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x94\x91"},
        {"\xC0\xAF", r + r},                          // overlong '/'
        {"\xE0\x80\xAF", r + r + r},                  // overlong, three bytes
        {"\xED\xA0\x80", r + r + r},                  // a surrogate half
        {"\xF4\x90\x80\x80", r + r + r + r},          // above U+10FFFF
        {"\xEF\xBF\xBE", r + r + r},                  // U+FFFE
        {"\xEF\xB7\x90", r + r + r},                  // U+FDD0
        {"a\xE2\x82", "a" + r + r},                   // cut short at the end
        {std::string("\xE2\x82") + "b", r + r + "b"}, // cut short by an ASCII byte
        {"\x80x\xFF", r + "x" + r},                   // stray continuation, never-valid byte
    };
    for (const Case& c : cases)
        EXPECT_EQ(sanitizeUtf8(c.in), c.out) << c.in;
}

} // namespace
