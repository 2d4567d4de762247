// Messages that quote bytes from outside: every byte a terminal would not show as a character
// escaped, the length bounded including the cut's "...", the numbers shown as they were written.
#include "runtime/json_text.h"
#include "runtime/library.h"
#include "runtime/message_line.h"
#include "runtime/script.h"

#include <gtest/gtest.h>

#include <string>

namespace rt {
namespace {

// The limit of 400 is far above the longest row, so nothing is cut here and each row tests the
// escaping alone.
TEST(MessageLine, EveryUnprintableByteIsEscapedAndUtf8Kept) {
    struct Case {
        const char* what;
        // Held as std::string and not as char pointers because a row may contain a NUL: the second
        // one passes its length, 9, so that the "\0c" at its end is part of the input.
        std::string in, out;
    } cases[] = {
        {"plain", "a.json: class A", "a.json: class A"},
        {"newline, ESC and NUL", std::string("a\nb\x1b[2J\0c", 9), "a\\x0ab\\x1b[2J\\x00c"},
        {"DEL", "a\x7f", "a\\x7f"},
        {"C1 controls, as UTF-8", "a\xc2\x85z\xc2\x9b", "a\\xc2\\x85z\\xc2\\x9b"},
        {"a stray C1 byte", "a\x9b[31m", "a\\x9b[31m"},
        {"an overlong slash", "\xc0\xaf", "\\xc0\\xaf"},
        {"a surrogate", "\xed\xa0\x80", "\\xed\\xa0\\x80"},
        {"past U+10FFFF", "\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},
        {"a sequence cut short", "\xe2\x82", "\\xe2\\x82"},
        {"letters and signs of other scripts", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80 \xc2\xa0",
         "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80 \xc2\xa0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(printable(c.in, 400), c.out) << c.what;
        // Output must be a fixed point: a backslash is not itself escaped, so a message that
        // passes through printable() twice does not grow a second layer of escapes.
        EXPECT_EQ(printable(c.out, 400), c.out) << c.what << ": printed again";
    }
}

TEST(MessageLine, ACutMessageIsAtMostTheBytesPromised) {
    // Long runs of each kind of piece, cut at every length near the end.
    const std::string runs[] = {std::string(500, 'a'), std::string(500, '\n'),
                                std::string(300, '\xc3') + "x", [] {
                                    std::string s;
                                    // Each round adds a euro sign, kept as its 3 bytes, and a 0x01
                                    // byte, which grows to the 4 characters of its escape, so the
                                    // cut meets pieces of two sizes in turn.
                                    for (int i = 0; i < 200; ++i)
                                        s += "\xe2\x82\xac\x01";
                                    return s;
                                }()};
    // Every run is longer than 60 bytes even before escaping, so each call below has to cut and
    // must end in "...". The limit starts at 3, the least that can hold the dots.
    for (const std::string& run : runs)
        for (std::size_t most = 3; most <= 60; ++most) {
            std::string out = printable(run, most);
            ASSERT_LE(out.size(), most) << most;
            ASSERT_EQ(out.substr(out.size() - 3), "...") << most;
            EXPECT_EQ(printable(out, most), out);
            // The largest piece in these runs is 4 bytes, so a cut between pieces wastes at most
            // 3. The 6 leaves some slack but still catches a cut that throws away far too much.
            EXPECT_GE(out.size() + 6, most) << "cut no shorter than a piece needs";
        }
    EXPECT_EQ(printable("abcdef", 6), "abcdef");
    // One byte over the limit: the dots take 3 of the 6 bytes, which leaves room for three
    // letters.
    EXPECT_EQ(printable("abcdefg", 6), "abc...");
    // The limit counts bytes after escaping: 3 bytes in become 2 + 4 = 6 out, which just fits.
    EXPECT_EQ(printable("ab\n", 6), "ab\\x0a");
    // Escaped in full this would be 8 bytes. Before the dots there is room for 3: "ab" takes two,
    // and the 4-byte escape is dropped whole rather than split, so the result is only 5 bytes.
    EXPECT_EQ(printable("ab\ncd", 6), "ab...");
}

TEST(MessageLine, ErrorsThatQuoteOutsideBytesKeepTheirBounds) {
    const std::string hostile = std::string(5000, '\x9b') + "\n";
    struct Case {
        const char* what;
        std::string message;
        std::size_t most;
    } cases[] = {
        {"content", ContentError("a.json: class " + hostile).what(), kMaxMessage},
        {"content, plain and long", ContentError(std::string(5000, 'x')).what(), kMaxMessage},
        {"JSON", JsonError("a.json:1:1: " + hostile).what(), kMaxMessage},
        {"script", script::ScriptError("a.play:1: " + hostile).what(), script::kMaxLine},
    };
    for (const Case& c : cases) {
        EXPECT_LE(c.message.size(), c.most) << c.what;
        EXPECT_EQ(c.message.find('\n'), std::string::npos) << c.what;
        EXPECT_EQ(c.message.find('\x9b'), std::string::npos) << c.what;
        // The dots show that the message really was cut, so the size check above was not met
        // merely by a short text.
        EXPECT_EQ(c.message.substr(c.message.size() - 3), "...") << c.what;
    }
    try {
        // The long verb stands on the second line, so the error must also carry the right line
        // number.
        script::parse("wait 10\n" + std::string(5000, 'w') + "\n", "long.play", {});
        ADD_FAILURE() << "a 5000-byte verb was taken";
    } catch (const script::ScriptError& e) {
        EXPECT_LE(std::string(e.what()).size(), script::kMaxLine);
        // rfind with position 0 is a starts-with test. The expected prefix stops after three
        // letters of the verb, because where the cut falls depends on kMaxLine.
        EXPECT_EQ(std::string(e.what()).rfind("long.play:2: unknown command 'www", 0), 0u)
            << e.what();
    }
}

TEST(MessageLine, AByteOrderMarkInsideAScriptIsNamed) {
    // At the file's start it is the editor's mark and is skipped; anywhere else it is refused
    // by name, not shown as an invisible first letter.
    EXPECT_EQ(script::parse("\xef\xbb\xbfwait 10\n", "a.play", {}).commands.size(), 1u);
    for (const char* text : {"wait 10\n\xef\xbb\xbfwait 10\n", "wait 10\nwait \xef\xbb\xbf"
                                                               "10\n"}) {
        try {
            script::parse(text, "a.play", {});
            ADD_FAILURE() << "taken: " << text;
        } catch (const script::ScriptError& e) {
            EXPECT_NE(std::string(e.what()).find("a.play:2: a byte-order mark (U+FEFF) at column"),
                      std::string::npos)
                << e.what();
        }
    }
}

TEST(MessageLine, NumbersAreQuotedAsWritten) {
    // The shown text has to keep what tells values apart: "3000.0" does not become "3000", and
    // 1.0000000000000002, the next double above 1, keeps all its digits. An exponent may be
    // respelled, as 1e300 is.
    struct Case {
        const char* text;
        const char* shown;
    } cases[] = {
        {"3000.0", "3000.0"},
        {"1.0000000000000002", "1.0000000000000002"},
        {"0.1", "0.1"},
        {"-2.5", "-2.5"},
        {"3000", "3000"},
        {"1e300", "1e+300"},
        {"123456789012.5", "123456789012.5"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(describe(parseJson(c.text, "n.json")), c.shown) << c.text;

    // The content's number check names the value given, not a rounded one.
    Library lib;
    // With the stream default of six digits the error would read "got 1", a value that looks
    // allowed, and the reader could not see why the content was refused.
    try {
        loadContentText(lib, R"({"classes": {"A": {"layers": [{"keys": [{"frame": 1,
            "instance": {"class": "@text", "alpha": 1.0000000000000002}}]}]}}})",
                        "a.json");
        ADD_FAILURE() << "an alpha above 1 was taken";
    } catch (const ContentError& e) {
        EXPECT_NE(std::string(e.what()).find("got 1.0000000000000002"), std::string::npos)
            << e.what();
    }
}

} // namespace
} // namespace rt
