// Play-script text and PATHs: words and quoting, the shape each verb's arguments must have,
// and how PATHs find clips (".", "..", a trailing '*').
#include "runtime/script.h"
#include "test_support.h"

#include <map>
#include <string>
#include <vector>

using namespace rt;
using rt::script::Command;
using rt::script::ScriptError;

namespace {

// Puts the verb in front of its arguments, so a test can compare a whole command with one list of
// words.
std::vector<std::string> words(const Command& c) {
    std::vector<std::string> w{c.verb};
    w.insert(w.end(), c.args.begin(), c.args.end());
    return w;
}

/// The error parse() gives for `line` as line 2 of t.play, or "" when it parses.
/// The message of parsing the whole `text` as "t.play", or "".
std::string parseErrorOf(const std::string& text) {
    try {
        script::parse(text, "t.play");
    } catch (const ScriptError& e) {
        // Only ScriptError is turned into text; an exception of another type escapes and fails the
        // calling test.
        return e.what();
    }
    return "";
}

// The "wait 1" put in front makes the tested line the second one, so a message starting "t.play:2:
// " also shows that the parser counts lines. `extra` goes to parse() as further verbs to accept.
std::string parseError(const std::string& line, const std::vector<std::string>& extra = {}) {
    try {
        script::parse("wait 1\n" + line + "\n", "t.play", extra);
    } catch (const ScriptError& e) {
        return e.what();
    }
    return "";
}

} // namespace

// Each case is one line that must give exactly one command. Quotes and escapes are gone from the
// expected words, and an empty quoted word still counts as a word.
TEST(ScriptParse, SplitsWordsKeepsQuotedSpacesAndSkipsComments) {
    struct Case {
        const char* line;
        std::vector<std::string> words;
    } cases[] = {
        {"wait 100", {"wait", "100"}},
        {"  \ttap   go_btn   # press the button", {"tap", "go_btn"}},
        {"expect text score \"a  b\"", {"expect", "text", "score", "a  b"}},
        {"expect text score \"\"", {"expect", "text", "score", ""}},
        {R"(expect text s "say \"hi\" \\ ok")", {"expect", "text", "s", R"(say "hi" \ ok)"}},
        {"expect text s \"# not a comment\" # a comment",
         {"expect", "text", "s", "# not a comment"}},
        {"expect text s \"x\"# comment", {"expect", "text", "s", "x"}},
        {"tap go#comment", {"tap", "go"}},
        {"wait 5\r", {"wait", "5"}},
        {"tap b until label end max 3", {"tap", "b", "until", "label", "end", "max", "3"}},
        {"tapat 10.5 0", {"tapat", "10.5", "0"}},
        {"steer a.route*", {"steer", "a.route*"}},
        {"steer a b..c d", {"steer", "a", "b..c", "d"}},
        {"expect var hammerNum 1", {"expect", "var", "hammerNum", "1"}},
        {"shot after-door_1", {"shot", "after-door_1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        auto s = script::parse(c.line, "t.play");
        // Stops the test here when the count is wrong, since the next line would index an empty
        // vector.
        ASSERT_EQ(s.commands.size(), 1u);
        EXPECT_EQ(words(s.commands[0]), c.words);
    }
}

TEST(ScriptParse, NumbersLinesFromOneAndSkipsBlankAndCommentLines) {
    auto s = script::parse("\xEF\xBB\xBF# exit 0\n\nwait 1\n   # note\r\nrelease\n", "t.play");
    ASSERT_EQ(s.commands.size(), 2u);
    EXPECT_EQ(s.file, "t.play");
    EXPECT_EQ(s.commands[0].line, 3);
    EXPECT_EQ(s.commands[1].line, 5);
    EXPECT_EQ(s.commands[1].verb, "release");
}

// Cases go through parseError(), so a message must carry the file and line prefix as well as its
// text. Changing the wording of a parser error means changing its case here.
TEST(ScriptParse, MalformedLinesNameFileLineAndTheFault) {
    struct Case {
        const char* line;
        const char* message; // after "t.play:2: "
    } cases[] = {
        {"jump a", "unknown command 'jump'"},
        {"net on", "unknown command 'net'"},
        {"wait", "expected 'wait MS', got 0 words after wait"},
        {"wait abc", "wait: MS 'abc' is not a number"},
        {"wait 10ms", "wait: MS '10ms' is not a number"},
        {"wait -5", "wait: MS must not be negative"},
        {"wait 100000000", "wait: at most 86400000 ms"},
        {"tap", "expected 'tap PATH' or"},
        {"tap a b", "got 'b' after the PATH"},
        {"tap a until", "until needs an expectation"},
        {"tap a until label x max 0", "until: max '0' is not a count >= 1"},
        {"tap a until label x max two", "until: max 'two' is not a count >= 1"},
        {"tap a until label x max 10001", "until: max 10001 is more than the 10000 taps allowed"},
        {"tap a until label x max 100000000", "is more than the 10000 taps allowed"},
        {"jump\x1b[2J\x07", "a control byte \\x1b at column 5 (a play script is text)"},
        {"tap \"a\x7f\"", "a control byte \\x7f at column 7"},
        {"tap a until label x y", "expected 'label L', got 2 words"},
        {"tap a until frame b", "expected 'frame PATH N', got 1 word after frame"},
        {"tapat 1", "expected 'tapat X Y', got 1 word after tapat"},
        {"moveat 1 y", "moveat: Y 'y' is not a number"},
        {"press", "expected 'press PATH'"},
        {"moveto a b", "expected 'moveto PATH', got 2 words"},
        {"release now", "expected 'release', got 1 word"},
        {"drag a", "expected 'drag PATH PATH'"},
        {"steer a", "steer needs two clips or more"},
        {"expect", "expect needs an expectation"},
        {"expect label", "expected 'label L', got 0 words after label"},
        {"expect frame a x", "frame: N 'x' is not a frame number >= 1"},
        {"expect frame a 0", "frame: N '0' is not a frame number >= 1"},
        {"expect at a", "expected 'at PATH LABEL'"},
        {"expect shown a maybe", "shown: 'maybe' is neither true nor false"},
        {"expect text a", "expected 'text PATH \"T\"'"},
        {"shot", "expected 'shot NAME'"},
        {"shot ../x", "shot: NAME '../x' must be a plain file name"},
        {"shot ..", "must be a plain file name"},
        {"expect text a \"open", "a quoted word has no closing quote"},
        {"expect text a \"x\"y", "a space must follow a quoted word's closing quote"},
        {"expect text a ab\"c\"", "a quote inside a word"},
        {"expect text a \"\\n\"", "unknown escape in a quoted word"},
        {"tap a.", "bad PATH 'a.': a name is missing"},
        {"tap .a", "bad PATH '.a': a name is missing before '.'"},
        {"tap a...b", "bad PATH 'a...b': a name is missing"},
        {"tap a..", "bad PATH 'a..': a name is missing"},
        {"tap ..", "bad PATH '..': a name is missing"},
        {"tap a*.b", "bad PATH 'a*.b': '*' may only end the last name"},
        {"tap a*b", "'*' may only end the last name"},
        {"steer a..b*", "a name ending in '*' cannot follow '..'"},
        {"expect frame a. 1", "bad PATH 'a.'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        std::string err = parseError(c.line);
        // rfind() with position 0 can only match at the very start, so this tests the prefix.
        EXPECT_EQ(err.rfind("t.play:2: ", 0), 0u) << err;
        // Searched for anywhere in the error, because many cases give only the telling part of the
        // message.
        EXPECT_NE(err.find(c.message), std::string::npos) << err;
    }
}

TEST(ScriptParse, TextOverTheSizeLimitAndNulBytesAreRefusedOnOneLine) {
    // Nothing but newlines, one byte over the limit: the lines are all blank, so only the size can
    // be refused.
    std::string big(script::kMaxScriptBytes + 1, '\n');
    EXPECT_EQ(parseErrorOf(big), "t.play: holds 1048577 bytes, more than the 1048576 allowed");
    // Exactly the limit is still accepted, and blank lines alone make a valid script.
    EXPECT_NO_THROW(script::parse(std::string(script::kMaxScriptBytes, '\n'), "t.play"));
    // A NUL once cut the message short where it was printed.
    std::string nul = parseErrorOf(std::string("wait 1\nja\0m x\n", 14));
    EXPECT_EQ(nul, "t.play:2: a control byte \\x00 at column 3 (a play script is text)");
    std::string longWord = parseErrorOf("tap a b" + std::string(10000, 'x'));
    // The error for a word after the PATH quotes that word, here 10001 characters long; the bound
    // shows that the message is shortened to about kMaxLine, however long the script's words are.
    EXPECT_LE(longWord.size(), script::kMaxLine + 3);
}

TEST(ScriptParse, ExtraVerbsAreAcceptedWithoutCheckingTheirArguments) {
    // The same "net on" is an unknown command in the malformed cases; here it passes only because
    // "net" is in the extra list.
    EXPECT_EQ(parseError("net on", {"net", "app"}), "");
    EXPECT_EQ(parseError("app", {"net", "app"}), "");
    // "video" is not in the list, so naming extra verbs does not open the parser to others.
    EXPECT_NE(parseError("video fill", {"net", "app"}), "");
    // Expectations are open: a provider takes them when the script runs.
    EXPECT_EQ(parseError("expect bar 3 1"), "");
}

TEST(ScriptParse, JoinWordsQuotesOnlyWhatNeedsIt) {
    EXPECT_EQ(script::joinWords({"text", "t", "a b", "", "x#y", R"(q"\)", "0"}),
              R"(text t "a b" "" "x#y" "q\"\\" 0)");
    // What joinWords writes parses back to the same words.
    std::vector<std::string> w{"expect", "var", "say \"hi\"  #1", ""};
    // The words mix quotes, two spaces, a '#' and an empty last word, each of which a plain join
    // would lose or break. at(0) throws if nothing was parsed, instead of reading past the end.
    EXPECT_EQ(words(script::parse(script::joinWords(w), "t.play").commands.at(0)), w);
}

// ---- PATHs ----------------------------------------------------------------------------------

namespace {

// The root holds a panel (inner > door, knob; a second knob deeper), a numbered family of
// dots with two names that do not belong to it, and a hidden clip.
const char* kTree = R"({ "classes": {
  "Root": { "layers": [
    { "name": "l1", "keys": [ { "frame": 1, "instance": { "name": "panel", "class": "Panel" } } ] },
    { "name": "l2", "keys": [ { "frame": 1, "instance": { "name": "route10", "class": "Dot" } } ] },
    { "name": "l3", "keys": [ { "frame": 1, "instance": { "name": "route2", "class": "Dot" } } ] },
    { "name": "l4", "keys": [ { "frame": 1, "instance": { "name": "routeX", "class": "Dot" } } ] },
    { "name": "l5", "keys": [ { "frame": 1, "instance": { "name": "route", "class": "Dot" } } ] },
    { "name": "l6", "keys": [ { "frame": 1, "instance": { "name": "route1", "class": "Dot" } } ] },
    { "name": "l7", "keys": [ { "frame": 1, "instance": { "name": "ghost", "class": "Dot",
                                                         "visible": false } } ] } ] },
  "Panel": { "layers": [
    { "name": "a", "keys": [ { "frame": 1, "instance": { "name": "inner", "class": "Inner" } } ] },
    { "name": "b", "keys": [ { "frame": 1, "instance": { "name": "knob", "class": "Dot" } } ] } ] },
  "Inner": { "layers": [
    { "name": "a", "keys": [ { "frame": 1, "instance": { "name": "door", "class": "Dot" } } ] },
    { "name": "b", "keys": [ { "frame": 1, "instance": { "name": "knob", "class": "Dot" } } ] } ] },
  "Dot": { "layers": [
    { "name": "art", "keys": [ { "frame": 1, "shapes": [ { "ellipse": [0, 0, 5, 5], "fill": "#fff" } ] } ] } ] }
} })";

// Starts a fresh stage on kTree for each test. PATHs are resolved against that stage, so those
// without a leading name begin at Root.
struct ScriptPath : ::testing::Test {
    test::StageFixture fx{kTree};
    Clip* root = nullptr;
    void SetUp() override { root = fx.start("Root"); }

    // Keeps the order resolve() returns, so comparing the result checks order as well as
    // membership.
    std::vector<std::string> names(const std::string& path) {
        std::vector<std::string> out;
        for (Clip* c : script::resolve(*fx.stage, path))
            out.push_back(c->name());
        return out;
    }
    // Gives the message of a PATH that fails, or "" when it resolves. Catching
    // std::invalid_argument alone also pins the type that resolve() throws.
    std::string error(const std::string& path) {
        try {
            script::resolve(*fx.stage, path);
        } catch (const std::invalid_argument& e) {
            return e.what();
        }
        return "";
    }
};

} // namespace

// One dot steps to a direct child, two dots search at any depth below the clip before them, or
// below the root when nothing stands before them. In "panel..inner.door" the search finds inner
// and a plain step then reaches door. Starting at panel.inner leaves one knob to find, while panel
// has two below it.
TEST_F(ScriptPath, DotsWalkChildrenAndTwoDotsSearchBelow) {
    Clip* door = root->child("panel")->child("inner")->child("door");
    EXPECT_EQ(script::resolve(*fx.stage, "panel.inner.door"), std::vector<Clip*>{door});
    EXPECT_EQ(script::resolve(*fx.stage, "panel..door"), std::vector<Clip*>{door});
    EXPECT_EQ(script::resolve(*fx.stage, "..door"), std::vector<Clip*>{door});
    EXPECT_EQ(script::resolve(*fx.stage, "panel..inner.door"), std::vector<Clip*>{door});
    // A name found directly under the start counts as below it; a hidden clip resolves.
    EXPECT_EQ(names("panel.inner..knob"), std::vector<std::string>{"knob"});
    EXPECT_EQ(names("ghost"), std::vector<std::string>{"ghost"});
}

TEST_F(ScriptPath, StarIsTheNumberedFamilyInNumericOrder) {
    // The layers place route10 before route2 and route1 last, so neither tree order nor text order
    // (route1, route10, route2) would pass. route has no number and routeX has no digits, so both
    // stay out.
    EXPECT_EQ(names("route*"), (std::vector<std::string>{"route1", "route2", "route10"}));
}

// The errors name the step that failed and where it looked. "panel..knob" meets the knob in panel
// and the one in inner, and resolve() must refuse to pick one. "panel.inner.do*" finds nothing
// although door begins with "do", because "or" is not a number.
TEST_F(ScriptPath, MissingAndAmbiguousNamesAreErrorsNamingThePath) {
    struct Case {
        const char* path;
        const char* message;
    } cases[] = {
        {"nope", "no clip 'nope': the root has no child named nope"},
        {"panel.inner.nope", "no clip 'panel.inner.nope': panel.inner has no child named nope"},
        {"panel..nope", "no clip 'panel..nope': nothing named nope below panel"},
        {"panel..knob", "PATH 'panel..knob' is ambiguous: 2 clips named knob below panel"},
        {"..knob", "2 clips named knob below the root"},
        {"panel..inner.nope", "panel..inner has no child named nope"},
        {"dot*", "no clip 'dot*': the root has no child named dot<number>"},
        {"panel.inner.do*", "panel.inner has no child named do<number>"},
        {"panel.knob.x", "panel.knob has no child named x"},
        {"a..", "bad PATH 'a..'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // The second call to error() only runs when the check fails, to show the whole message.
        EXPECT_NE(error(c.path).find(c.message), std::string::npos) << error(c.path);
    }
}

TEST(ScriptInclude, SplicesAnotherScriptKeepingEachFilesLines) {
    // The keys carry "dir/" but the include lines do not: an include is looked up beside the file
    // that holds it, at each level.
    std::map<std::string, std::string> files = {
        {"dir/inner.play", "wait 5\ninclude deeper.play\n"},
        {"dir/deeper.play", "\nshot x\n"},
        {"dir/loop.play", "include loop.play\n"},
    };
    auto read = [&](const std::string& path) {
        auto it = files.find(path);
        // Stands for a failed read. It is not a ScriptError, so expandIncludes() has to turn it
        // into one that names the include's place.
        if (it == files.end()) throw std::runtime_error("no such file");
        return it->second;
    };
    auto script = rt::script::parse("wait 1\ninclude inner.play\nwait 2\n", "dir/outer.play");
    // Changes the parsed script in place, putting the commands of each file where its include
    // stood.
    rt::script::expandIncludes(script, read);
    std::vector<std::string> where;
    for (const auto& c : script.commands)
        where.push_back(c.file + ":" + std::to_string(c.line) + " " + c.verb);
    EXPECT_EQ(where, (std::vector<std::string>{"dir/outer.play:1 wait", "dir/inner.play:1 wait",
                                               "dir/deeper.play:2 shot", "dir/outer.play:3 wait"}));

    auto missing = rt::script::parse("include gone.play\n", "dir/a.play");
    try {
        rt::script::expandIncludes(missing, read);
        // Reached only if nothing was thrown. ADD_FAILURE() records the failure without throwing,
        // so the handler below cannot swallow it.
        ADD_FAILURE() << "a missing include must fail";
    } catch (const rt::script::ScriptError& e) {
        // The place reported is that of the include line in a.play, not of the file that could not
        // be read.
        EXPECT_NE(std::string(e.what()).find("dir/a.play:1: include gone.play"), std::string::npos)
            << e.what();
    }
    auto loop = rt::script::parse("include loop.play\n", "dir/start.play");
    // loop.play includes itself and `read` finds it every time, so the error has to come from
    // expandIncludes() itself, which must stop rather than expand for ever.
    EXPECT_THROW(rt::script::expandIncludes(loop, read), rt::script::ScriptError);
}
