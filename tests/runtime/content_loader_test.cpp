// Content loader: every fault is refused with one line naming file, class and field; good
// content comes through intact; directories load in path order with the cross-file checks.
#include "runtime/json_text.h"
#include "runtime/library.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

using namespace rt;

namespace {

/// The loader's message for `json` as file "bad.json", or "(loaded)".
std::string loadError(const std::string& json) {
    // Each call starts from an empty library, so a class loaded by one case cannot be reported as
    // a duplicate by the next, and cases may run in any order.
    Library lib;
    try {
        // One file is read first and the checks that need the whole library come second. Both sit
        // in the same try, so a caller sees the message of whichever step refuses the content and
        // does not learn which one it was.
        loadContentText(lib, json, "bad.json");
        checkLibrary(lib);
    } catch (const ContentError& e) {
        // Only ContentError counts as a refusal. Any other exception leaves this function and
        // fails the test, so a stray standard library exception cannot pass for a proper message.
        return e.what();
    }
    // This marker does not begin with "bad.json", so content that loads when it should not fails
    // the prefix check in the tests below.
    return "(loaded)";
}

// `body` is the text between the braces of class A, members separated by commas. For example the
// body "frames": 0 gives {"classes": {"A": {"frames": 0}}}.
std::string classA(const std::string& body) {
    return R"({"classes": {"A": {)" + body + "}}}";
}
/// Class A of 3 frames with one layer "l" holding `keys`, and a plain class B to place.
std::string keysA(const std::string& keys) {
    // Class B lets a placement name a class that exists, so a case fails for its own fault and not
    // for an unknown class. The three frames make frame 4 the first one out of range, and the
    // layer's name shows up in the messages that say layer "l".
    return R"({"classes": {"B": {}, "A": {"frames": 3, "layers": [{"name": "l", "keys": [)" + keys +
           "]}]}}}";
}
// The single keyframe on frame 1 fixes the field path of whatever is put in it: faults are
// expected under layers[0].keys[0]. `key` must hold at least one member, because a comma precedes
// it.
std::string keyA(const std::string& key) {
    return keysA(R"({"frame": 1, )" + key + "}");
}
// Goes through keyA and keysA, so a fault in the first shape is expected at
// layers[0].keys[0].shapes[0]. `shape` is a whole JSON object with its braces, unlike the bodies
// taken by classA and keyA.
std::string shapeA(const std::string& shape) {
    return keyA(R"("shapes": [)" + shape + "]");
}
// `members` follows the class and a comma, so it must not be empty: a trailing comma is itself a
// syntax error. A case that leaves out the class or names another one has to use keyA.
std::string instA(const std::string& members) {
    return keyA(R"("instance": {"class": "B", )" + members + "}");
}

// One row of kBad: the text handed to loadError, and the two pieces its message must hold. The
// message must start with `prefix`, while `detail` may stand anywhere in it.
struct BadCase {
    // Also becomes the test's name with every character but letters and digits turned into '_', so
    // two rows must still differ after that change.
    const char* name;
    std::string json;
    // Syntax errors have no class or field yet and give line and column instead. The closing ": "
    // belongs to the prefix, so a field path that runs on further than expected does not match.
    std::string prefix; ///< file, class and field
    std::string detail; ///< what is wrong
};

// deepArray(3) is [[[]]]. The table uses it on both sides of the limit: kMaxJsonDepth levels get
// past the depth check and are refused only for not being an object, one level more is refused for
// its depth. The path in that message stops after eight steps: eight times [0] from the top, or
// classes, A, frames and five times [0] inside a class.
std::string deepArray(int depth) {
    return std::string(depth, '[') + std::string(depth, ']');
}

const BadCase kBad[] = {
    // The file itself.
    {"syntax", "{\n  \"classes\": {\n    \"A\": { \"frames\": 1, }\n  }\n}",
     "bad.json:3:25: ", "syntax error"},
    {"truncated", R"({"classes": {)", "bad.json:1:14: ", "unexpected end of input"},
    {"not an object", "[1]", "bad.json: ", "expected an object, got an array"},
    {"unknown top member", R"({"classes": {}, "clases": {}})",
     "bad.json: clases: ", "unknown member"},
    {"no classes", "{}", "bad.json: classes: ", "missing"},
    {"classes not object", R"({"classes": []})", "bad.json: classes: ", "expected an object"},
    {"class given twice", R"({"classes": {"A": {}, "A": {"frames": 2}}})",
     "bad.json: classes: ", "member \"A\" is given twice"},
    {"class name with space", R"({"classes": {"a b": {}}})",
     "bad.json: classes[\"a b\"]: ", "holds a space"},
    {"reserved class name", R"({"classes": {"@mine": {}}})",
     "bad.json: classes.@mine: ", "built in"},
    {"class not object", R"({"classes": {"A": 3}})",
     "bad.json: class A: ", "expected an object, got 3"},
    // Class members.
    {"frames zero", classA(R"("frames": 0)"),
     "bad.json: class A: frames: ", "expected a whole number from 1 to 10000, got 0"},
    {"frames huge", classA(R"("frames": 10001)"), "bad.json: class A: frames: ", "got 10001"},
    {"frames fraction", classA(R"("frames": 1.5)"), "bad.json: class A: frames: ", "got 1.5"},
    {"frames string", classA(R"("frames": "3")"),
     "bad.json: class A: frames: ", "got the string \"3\""},
    {"frames deeply nested", classA("\"frames\": " + deepArray(100000)),
     "bad.json: class A: frames[0][0][0][0][0]: ", "values nest deeper than 100 levels"},
    {"nested to the limit", deepArray(kMaxJsonDepth),
     "bad.json: ", "expected an object, got an array"},
    {"bytes after a NUL", R"({"classes": {"A": {}}})" + std::string(1, '\0') + R"({"x": 1})",
     "bad.json:1:23: ", "a NUL byte"},
    {"NUL inside a string", R"({"classes": {"A)" + std::string(1, '\0') + R"(": {}}})",
     "bad.json:1:16: ", "a NUL byte"},
    {"nested just too deep", deepArray(kMaxJsonDepth + 1),
     "bad.json: [0][0][0][0][0][0][0][0]: ", "values nest deeper than 100 levels"},
    {"unknown class member", classA(R"("layer": [])"),
     "bad.json: class A: layer: ", "unknown member"},
    {"member given twice", classA(R"("frames": 2, "frames": 3)"),
     "bad.json: class A: ", "member \"frames\" is given twice"},
    {"twice deep inside",
     keyA(R"("shapes": [{"rect": [0, 0, 1, 1], "fill": "#fff", "fill": "#000"}])"),
     "bad.json: class A: layers[0].keys[0].shapes[0]: ", "\"fill\" is given twice"},
    {"label out of range", classA(R"("frames": 2, "labels": {"x": 3})"),
     "bad.json: class A: labels.x: ", "from 1 to 2, got 3"},
    {"two labels on a frame", classA(R"("frames": 2, "labels": {"a": 1, "b": 1})"),
     "bad.json: class A: labels.b: ", "frame 1 already has the label \"a\""},
    {"gallery unknown label", classA(R"("gallery": ["nope"])"),
     "bad.json: class A: gallery[0]: ", "no label \"nope\""},
    {"gallery frame out of range", classA(R"("frames": 2, "gallery": [1, 3])"),
     "bad.json: class A: gallery[1]: ", "got 3"},
    {"gallery frame twice", classA(R"("frames": 2, "labels": {"s": 1}, "gallery": [1, "s"])"),
     "bad.json: class A: gallery[1]: ", "listed twice"},
    // Layers and keyframes.
    {"layer without keys", classA(R"("layers": [{"name": "x"}])"),
     "bad.json: class A: layers[0].keys: ", "missing"},
    {"keyframe past the end", keysA(R"({"frame": 4})"),
     "bad.json: class A: layers[0].keys[0].frame: ", "from 1 to 3, got 4"},
    {"keyframe without frame", keysA(R"({"sound": "x"})"),
     "bad.json: class A: layers[0].keys[0].frame: ", "missing"},
    {"keys unsorted", keysA(R"({"frame": 2}, {"frame": 1})"),
     "bad.json: class A: layers[0].keys[1].frame: ", "does not come after"},
    {"two keys on a frame", keysA(R"({"frame": 2}, {"frame": 2})"),
     "bad.json: class A: layers[0].keys[1].frame: ", "does not come after"},
    {"shapes and instance", keyA(R"("shapes": [], "instance": {"class": "B"})"),
     "bad.json: class A: layers[0].keys[0]: ", "shapes or an instance, not both"},
    {"unknown easing", keyA(R"("instance": {"class": "B"}, "tween": "bouncy")"),
     "bad.json: class A: layers[0].keys[0].tween: ", "unknown easing \"bouncy\""},
    {"tween without instance", keyA(R"("tween": "linear")"),
     "bad.json: class A: layers[0].keys[0].tween: ", "only a keyframe with an instance"},
    {"empty sound", keyA(R"("sound": "")"),
     "bad.json: class A: layers[0].keys[0].sound: ", "may not be empty"},
    {"unknown keyframe member", keyA(R"("shape": [])"),
     "bad.json: class A: layers[0].keys[0].shape: ", "unknown member"},
    // Shapes and paints.
    {"short colour", shapeA(R"({"rect": [0, 0, 1, 1], "fill": "#12"})"),
     "bad.json: class A: layers[0].keys[0].shapes[0].fill: ", "colour \"#12\" is not one of"},
    {"non-hex colour", shapeA(R"({"rect": [0, 0, 1, 1], "fill": "#ggg"})"),
     "bad.json: class A: layers[0].keys[0].shapes[0].fill: ", "\"#ggg\""},
    {"fill number", shapeA(R"({"rect": [0, 0, 1, 1], "fill": 5})"),
     "bad.json: class A: layers[0].keys[0].shapes[0].fill: ", "colour or a gradient"},
    {"poly of two points", shapeA(R"({"poly": [0, 0, 1, 1]})"),
     "bad.json: class A: layers[0].keys[0].shapes[0].poly: ", "got 4"},
    {"poly odd count", shapeA(R"({"poly": [0, 0, 1, 1, 2, 2, 3]})"),
     "bad.json: class A: layers[0].keys[0].shapes[0].poly: ", "odd count"},
    {"poly bad number", shapeA(R"({"poly": [0, 0, 1, 1, 2, null]})"),
     "bad.json: class A: layers[0].keys[0].shapes[0].poly[5]: ", "got null"},
    {"negative radius", shapeA(R"({"rect": [0, 0, 1, 1], "radius": -2})"),
     "bad.json: class A: layers[0].keys[0].shapes[0].radius: ", "got -2"},
    {"radius on ellipse", shapeA(R"({"ellipse": [0, 0, 1, 1], "radius": 2})"),
     "bad.json: class A: layers[0].keys[0].shapes[0].radius: ", "only a rect"},
    {"negative rect width", shapeA(R"({"rect": [0, 0, -1, 1]})"),
     "bad.json: class A: layers[0].keys[0].shapes[0].rect: ", ">= 0"},
    {"ellipse of three", shapeA(R"({"ellipse": [0, 0, 1]})"),
     "bad.json: class A: layers[0].keys[0].shapes[0].ellipse: ", "expected 4 elements, got 3"},
    {"number overflow", "{\"classes\": {\"A\": {\n  \"frames\": 1e999}}}",
     "bad.json:2:13: ", "number out of range: \"1e999\""},
    {"path unknown command", shapeA(R"({"path": "M 0 0 X 1 1"})"),
     "bad.json: class A: layers[0].keys[0].shapes[0].path: ", "unknown command 'X' at character 7"},
    {"path too few numbers", shapeA(R"({"path": "M 0 0 L 1"})"),
     "bad.json: class A: layers[0].keys[0].shapes[0].path: ", "L at character 7 takes 2 numbers"},
    {"path extra number", shapeA(R"({"path": "M 0 0 C 1 1 2 2 3 3 4"})"),
     "bad.json: class A: layers[0].keys[0].shapes[0].path: ", "got 7"},
    {"path relative", shapeA(R"({"path": "M 0 0 l 1 1"})"),
     "bad.json: class A: layers[0].keys[0].shapes[0].path: ", "relative command 'l'"},
    {"path without M", shapeA(R"({"path": "L 1 1"})"),
     "bad.json: class A: layers[0].keys[0].shapes[0].path: ", "starts with M"},
    {"path bad number", shapeA(R"({"path": "M 0 0 L 1 --2"})"),
     "bad.json: class A: layers[0].keys[0].shapes[0].path: ", "bad number at character 11"},
    {"path Z with numbers", shapeA(R"({"path": "M 0 0 L 1 1 Z 3"})"),
     "bad.json: class A: layers[0].keys[0].shapes[0].path: ", "Z takes no numbers"},
    {"path empty", shapeA(R"({"path": " "})"),
     "bad.json: class A: layers[0].keys[0].shapes[0].path: ", "empty path"},
    {"two geometries", shapeA(R"({"rect": [0, 0, 1, 1], "poly": [0, 0, 1, 0, 1, 1]})"),
     "bad.json: class A: layers[0].keys[0].shapes[0].poly: ", "has rect and poly"},
    {"no geometry", shapeA(R"({"fill": "#fff"})"),
     "bad.json: class A: layers[0].keys[0].shapes[0]: ", "no geometry"},
    {"shape typo", shapeA(R"({"rect": [0, 0, 1, 1], "fil": "#fff"})"),
     "bad.json: class A: layers[0].keys[0].shapes[0].fil: ", "unknown member"},
    {"stroke without colour", shapeA(R"({"rect": [0, 0, 1, 1], "stroke": {"width": 2}})"),
     "bad.json: class A: layers[0].keys[0].shapes[0].stroke.color: ", "missing"},
    {"negative stroke",
     shapeA(R"({"rect": [0, 0, 1, 1], "stroke": {"color": "#000", "width": -1}})"),
     "bad.json: class A: layers[0].keys[0].shapes[0].stroke.width: ", "got -1"},
    {"stop offset",
     shapeA(
         R"({"rect": [0, 0, 1, 1], "fill": {"linear": [0, 0, 1, 0], "stops": [[0, "#000"], [2, "#fff"]]}})"),
     "bad.json: class A: layers[0].keys[0].shapes[0].fill.stops[1][0]: ", "from 0 to 1, got 2"},
    {"stop colour",
     shapeA(R"({"rect": [0, 0, 1, 1], "fill": {"linear": [0, 0, 1, 0], "stops": [[0, "red"]]}})"),
     "bad.json: class A: layers[0].keys[0].shapes[0].fill.stops[0][1]: ", "\"red\""},
    {"gradient both kinds",
     shapeA(
         R"({"rect": [0, 0, 1, 1], "fill": {"linear": [0, 0, 1, 0], "radial": [0, 0, 0, 0, 0, 1], "stops": []}})"),
     "bad.json: class A: layers[0].keys[0].shapes[0].fill.radial: ", "not both"},
    {"gradient without stops",
     shapeA(R"({"rect": [0, 0, 1, 1], "fill": {"linear": [0, 0, 1, 0]}})"),
     "bad.json: class A: layers[0].keys[0].shapes[0].fill.stops: ", "missing"},
    {"radial negative radius",
     shapeA(
         R"({"rect": [0, 0, 1, 1], "fill": {"radial": [0, 0, -1, 0, 0, 1], "stops": [[0, "#000"]]}})"),
     "bad.json: class A: layers[0].keys[0].shapes[0].fill.radial: ", ">= 0"},
    {"text gradient",
     shapeA(R"({"text": "hi", "fill": {"linear": [0, 0, 1, 0], "stops": [[0, "#000"]]}})"),
     "bad.json: class A: layers[0].keys[0].shapes[0].fill: ", "not a gradient"},
    {"text stroke", shapeA(R"({"text": "hi", "stroke": {"color": "#000"}})"),
     "bad.json: class A: layers[0].keys[0].shapes[0].stroke: ", "not stroked"},
    {"text align", shapeA(R"({"text": "hi", "align": "middle"})"),
     "bad.json: class A: layers[0].keys[0].shapes[0].align: ", "got \"middle\""},
    {"text size zero", shapeA(R"({"text": "hi", "size": 0})"),
     "bad.json: class A: layers[0].keys[0].shapes[0].size: ", "above 0"},
    {"text rotated", shapeA(R"({"text": "hi", "transform": [0, 1, -1, 0, 0, 0]})"),
     "bad.json: class A: layers[0].keys[0].shapes[0].transform: ", "uniform positive scale"},
    {"size on rect", shapeA(R"({"rect": [0, 0, 1, 1], "size": 3})"),
     "bad.json: class A: layers[0].keys[0].shapes[0].size: ", "only a text shape"},
    {"transform of five", shapeA(R"({"rect": [0, 0, 1, 1], "transform": [1, 0, 0, 1, 0]})"),
     "bad.json: class A: layers[0].keys[0].shapes[0].transform: ", "got 5"},
    // Instances.
    {"instance without class", keyA(R"("instance": {"name": "k"})"),
     "bad.json: class A: layers[0].keys[0].instance.class: ", "missing"},
    {"alpha above one", instA(R"("alpha": 1.5)"),
     "bad.json: class A: layers[0].keys[0].instance.alpha: ", "from 0 to 1, got 1.5"},
    {"x as string", instA(R"("x": "10")"),
     "bad.json: class A: layers[0].keys[0].instance.x: ", "got the string \"10\""},
    {"visible as number", instA(R"("visible": 1)"),
     "bad.json: class A: layers[0].keys[0].instance.visible: ", "true or false"},
    {"dotted name", instA(R"("name": "a.b")"),
     "bad.json: class A: layers[0].keys[0].instance.name: ", "may not hold '.'"},
    {"instance typo", instA(R"("scale": 2)"),
     "bad.json: class A: layers[0].keys[0].instance.scale: ", "unknown member"},
    {"text field align", instA(R"("text": {"align": "up", "box": [0, 0, 1, 1]})"),
     "bad.json: class A: layers[0].keys[0].instance.text.align: ", "got \"up\""},
    {"text field without box", instA(R"("text": {"value": "0"})"),
     "bad.json: class A: layers[0].keys[0].instance.text.box: ", "missing"},
    {"text class without text", keyA(R"("instance": {"class": "@text"})"),
     "bad.json: class A: layers[0].keys[0].instance.text: ", "@text needs a text field"},
    {"name placed twice on a frame",
     R"({"classes": {"B": {}, "A": {"frames": 3, "layers": [
        {"keys": [{"frame": 1, "instance": {"name": "k", "class": "B"}}, {"frame": 3}]},
        {"keys": [{"frame": 2, "instance": {"name": "k", "class": "B"}}]}]}}})",
     "bad.json: class A: layers[1].keys[0].instance.name: ",
     "\"k\" is placed on frame 2 by layers[0] too"},
    // Checks across classes.
    {"unknown class", keyA(R"("instance": {"class": "Nope"})"),
     "bad.json: class A: layers[0].keys[0].instance.class: ",
     "layer \"l\": unknown class \"Nope\""},
    {"tween on the last key", keyA(R"("instance": {"name": "k", "class": "B"}, "tween": "linear")"),
     "bad.json: class A: layers[0].keys[0].tween: ",
     "layer \"l\": the tween needs a next keyframe placing \"k\" of class B, but this is the "
     "layer's last keyframe"},
    {"tween into an empty key",
     keysA(
         R"({"frame": 1, "instance": {"name": "k", "class": "B"}, "tween": "linear"}, {"frame": 2})"),
     "bad.json: class A: layers[0].keys[0].tween: ", "but frame 2 places none"},
    {"tween into another name",
     keysA(R"({"frame": 1, "instance": {"name": "k", "class": "B"}, "tween": "linear"},
              {"frame": 3, "instance": {"name": "j", "class": "B"}})"),
     "bad.json: class A: layers[0].keys[0].tween: ", "but frame 3 places \"j\" of class B"},
    {"class places itself",
     R"({"classes": {"A": {"layers": [{"keys": [{"frame": 1, "instance": {"class": "A"}}]}]}}})",
     "bad.json: class A: layers[0].keys[0].instance.class: ", "places itself (A -> A)"},
    {"cycle of classes", R"({"classes": {
        "A": {"layers": [{"keys": [{"frame": 1, "instance": {"class": "B"}}]}]},
        "B": {"layers": [{"keys": [{"frame": 1, "shapes": []}]}, {"keys": [{"frame": 1, "instance": {"class": "C"}}]}]},
        "C": {"layers": [{"keys": [{"frame": 1, "instance": {"class": "A"}}]}]}}})",
     "bad.json: class A: layers[0].keys[0].instance.class: ", "places itself (A -> B -> C -> A)"},
};

// googletest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// BadCase. With it a failure shows the case's name; without it the struct would be dumped as
// bytes.
void PrintTo(const BadCase& c, std::ostream* os) {
    *os << c.name;
}

// The fixture holds nothing, because loadError builds a new library for each case.
class BadContent : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadContent, IsRefusedWithOneLineNamingFileClassAndField) {
    const BadCase& c = GetParam();
    std::string msg = loadError(c.json);
    // With position 0 rfind can match only at the very start, which makes this a starts-with test.
    // Comparing with 0u also rejects npos.
    EXPECT_EQ(msg.rfind(c.prefix, 0), 0u) << msg;
    EXPECT_NE(msg.find(c.detail), std::string::npos) << msg;
    // Several inputs hold line breaks themselves, so this also shows that none of them reaches the
    // message.
    EXPECT_EQ(msg.find('\n'), std::string::npos) << msg;
}

// googletest accepts only letters, digits and '_' in the name of a parameterized test and needs
// each name to be unique. "frames zero" becomes frames_zero.
INSTANTIATE_TEST_SUITE_P(Loader, BadContent, ::testing::ValuesIn(kBad), [](const auto& param) {
    std::string n = param.param.name;
    // Works on a copy of the name. The cast matters because isalnum is undefined for negative
    // values, which a plain char may hold.
    for (char& ch : n)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return n;
});

// The classes form one chain, C0 placing C1 and so on to C70. No class comes back to itself, so
// the cycle check has nothing to find and the refusal must come from the depth of the chain.
TEST(ContentLoader, TooDeepNestingOfClassesIsRefused) {
    std::string json = R"({"classes": {)";
    // Writes C0 to C69, each placing the next by number. Each entry ends in a comma, which makes
    // the closing entry after the loop necessary for valid JSON.
    for (int i = 0; i < 70; ++i)
        json += "\"C" + std::to_string(i) +
                R"(": {"layers": [{"keys": [{"frame": 1, "instance": {"class": "C)" +
                std::to_string(i + 1) + "\"}}]}]},";
    // C70 places nothing. It ends the chain and gives C69 a class that exists; without it the
    // fault could be an unknown class instead.
    json += R"("C70": {}}})";
    std::string msg = loadError(json);
    EXPECT_NE(msg.find("levels deep, more than 64"), std::string::npos) << msg;
    // The prefix stops at "class C" because the test leaves open which class of the chain is
    // named.
    EXPECT_EQ(msg.rfind("bad.json: class C", 0), 0u) << msg;
}

// These inputs are checked only for getting some one-line message that starts with the file name.
// What the message says is left open, unlike in kBad.
TEST(ContentLoader, HostileBytesGiveAMessageNotACrash) {
    const std::string inputs[] = {
        "",
        std::string("\0\0\0", 3),
        "\xff\xfe{",
        R"({"classes": {"A": {"labels": {"\u0000": 1}}}})",
        classA(R"("layers": [{"keys": [{"frame": 1, "shapes": [{"path": "M 1e400 0"}]}]}])"),
        classA("\"layers\": " + deepArray(50000)),
        std::string(200000, '['),
    };
    for (const auto& in : inputs) {
        std::string msg = loadError(in);
        // Here the prefix has no colon and space after it, so forms with a line and column pass as
        // well. "(loaded)" does not match, so each input has to be refused.
        EXPECT_EQ(msg.rfind("bad.json", 0), 0u) << msg;
        EXPECT_EQ(msg.find('\n'), std::string::npos) << msg;
    }
}

TEST(ContentLoader, MessagesStayOneShortPrintableLine) {
    // Long enough that a message quoting it whole would go far past kMaxMessage.
    const std::string big(50000, 'k');
    const std::string inputs[] = {
        classA("\"" + big + "\": 1"),             // an unknown member's name
        classA("\"frames\": \"" + big + "\""),    // a value in the message
        R"({"classes": {")" + big + R"(": {}}})", // a class name too long
        R"({"classes": {"A": {"x": 1, "x": 2}, ")" + big + R"(": {"y": 1, "y": 2}}})",
        R"({"classes": {")" + big + R"(": {"y": 1, "y": 2}}})", // twice, in a long class name
        classA("\"frames\": \"" + big + "\x01\""),        // a syntax error after a long string
        R"({"classes": {"\u001b[31mA": {"frames": 0}}})", // ESC in a name
        classA("\"labels\": {\"\u001b[2J\": 1}"),
    };
    for (const auto& in : inputs) {
        std::string msg = loadError(in);
        EXPECT_EQ(msg.rfind("bad.json", 0), 0u) << msg;
        // The bound leaves three bytes beyond kMaxMessage. The failure output shows only the first
        // 200 characters, so an overlong message does not flood the log.
        EXPECT_LE(msg.size(), kMaxMessage + 3) << msg.substr(0, 200);
        // Rejects control characters, line breaks among them, so no separate newline check is
        // needed. The cast keeps bytes from 0x80 up from turning negative and counting as below
        // 0x20, so UTF-8 text may appear. ASSERT ends the test at the first bad character instead
        // of reporting each one.
        for (char c : msg)
            ASSERT_FALSE(static_cast<unsigned char>(c) < 0x20 || c == 0x7f) << msg;
    }
}

TEST(ContentLoader, AFileOverTheSizeLimitIsRefusedUnread) {
    // 16 * 1024 * 1024 + 1 is 16777217, one byte over the limit. The content is only spaces, which
    // would be refused as JSON with a position; comparing the whole message shows that the size is
    // what decided.
    std::string msg = loadError(std::string(16u * 1024 * 1024 + 1, ' '));
    EXPECT_EQ(msg, "bad.json: holds 16777217 bytes, more than the 16777216 allowed");
}

TEST(ContentLoader, ALargeArrayOfObjectsIsReadInLinearTime) {
    // 2x10^5 objects in one array: read once, then refused by the shape limit. Reading each
    // object's siblings again after it (quadratic) took half a minute here.
    std::string shapes;
    // Puts a comma before each object but the first. An empty object is a faulty shape too, having
    // no geometry, so the message expected below also shows that the element count is judged
    // before the shapes are.
    for (int i = 0; i < 200000; ++i)
        shapes += i ? ",{}" : "{}";
    // steady_clock does not jump when the system time is set. Joining the JSON text falls inside
    // the measured span too, but it also grows only with the length of the text.
    auto start = std::chrono::steady_clock::now();
    std::string msg = loadError(keyA("\"shapes\": [" + shapes + "]"));
    double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The message says "more than 10000" and not 200000, so the expected text does not depend on
    // how many objects the loop wrote.
    EXPECT_NE(msg.find("shapes: expected 0 to 10000 elements, got more than 10000"),
              std::string::npos)
        << msg;
    // Three seconds leaves a slow machine room for linear reading and is still far below the half
    // minute of quadratic reading.
    EXPECT_LT(s, 3.0);
}

// ---- good content -----------------------------------------------------------------------

const char* kGood = R"({ "sounds": {
  "creak": { "gain": 0.5, "voices": [
    { "wave": "saw", "freq": [90, 140], "dur": 0.5, "start": 0.1, "attack": 0.02, "decay": 0.3,
      "gain": 0.8, "filter": { "type": "bandpass", "freq": 900, "q": 4 } },
    { "wave": "noise", "dur": 0.2 } ] },
  "bed": { "loop": true, "voices": [ { "wave": "sine", "freq": 110, "dur": 4 } ] } },
  "classes": {
  "Kid": { "tapSound": "bed" },
  "Room": { "frames": 6, "labels": { "in": 1, "open": 4 },
    "layers": [
      { "name": "art", "keys": [
        { "frame": 1, "shapes": [
          { "rect": [10, 20, 30, 40], "fill": { "linear": [0, 0, 0, 40],
              "stops": [[1, "#ffffff"], [0, "#f00"], [0.5, "#00ff0080"]] } },
          { "text": "Hi\nthere", "at": [100, 50], "size": 20, "bold": true, "align": "center",
            "fill": "#123456" } ] },
        { "frame": 3, "sound": "creak" },
        { "frame": 5, "shapes": [] } ] },
      { "name": "kid", "keys": [
        { "frame": 2, "instance": { "name": "kid", "class": "Kid", "x": 5, "y": -6, "sx": 2,
            "sy": 0.5, "rot": 90, "alpha": 0.25, "visible": false,
            "text": { "value": "00:00", "size": 22, "bold": true, "color": "#fff",
                      "align": "right", "box": [-60, 0, 120, 30] } }, "tween": "default" },
        { "frame": 4, "instance": { "name": "kid", "class": "Kid" } } ] } ] }
} })";

// Reads kGood back field by field, in the order art layer, sounds, gradient, text, kid layer,
// defaults. The ASSERTs guard what follows them: each stands before a pointer is followed or a
// list is indexed, where going on would crash the test instead of failing it.
TEST(ContentLoader, GoodContentRoundTrips) {
    Library lib;
    loadContentText(lib, kGood, "good.json");
    // Needed here as well, because kGood has content that depends on other entries: the tween is
    // valid only since the layer's next keyframe places "kid" of class Kid again.
    checkLibrary(lib);
    const ClipClass* room = lib.find("Room");
    ASSERT_TRUE(room);
    EXPECT_EQ(room->file, "good.json");
    EXPECT_EQ(room->frameCount, 6);
    EXPECT_EQ(room->labels, (std::map<std::string, int>{{"in", 1}, {"open", 4}}));
    ASSERT_EQ(room->layers.size(), 2u);

    const Layer& art = room->layers[0];
    EXPECT_EQ(art.name, "art");
    ASSERT_EQ(art.keys.size(), 3u);
    // A keyframe ends on the frame before the next one. The art layer has keys on frames 1, 3 and
    // 5, which gives ends 2 and 4, and the last takes the class's frame count, 6.
    EXPECT_EQ(art.keys[0].endFrame, 2);
    EXPECT_EQ(art.keys[1].endFrame, 4);
    // This keyframe has a sound and no shapes. Further down its shape list is expected to be
    // empty, so it does not carry over the shapes of frame 1.
    EXPECT_EQ(art.keys[1].sound, "creak");
    EXPECT_EQ(lib.find("Kid")->tapSound, "bed");
    const SoundDef* creak = lib.findSound("creak");
    ASSERT_TRUE(creak);
    EXPECT_EQ(creak->file, "good.json");
    EXPECT_EQ(creak->gain, 0.5);
    EXPECT_FALSE(creak->loop);
    ASSERT_EQ(creak->voices.size(), 2u);
    const SoundVoice& saw = creak->voices[0];
    EXPECT_EQ(saw.wave, Wave::Saw);
    EXPECT_EQ(saw.freq.from, 90);
    EXPECT_EQ(saw.freq.to, 140);
    EXPECT_EQ(saw.start, 0.1);
    EXPECT_EQ(saw.attack, 0.02);
    EXPECT_EQ(saw.decay, 0.3);
    EXPECT_EQ(saw.gain, 0.8);
    ASSERT_TRUE(saw.filtered);
    EXPECT_EQ(saw.filter.kind, FilterKind::BandPass);
    // The filter's freq is the single number 900, which fills both ends of the range. The voice's
    // freq is the pair [90, 140] and gives two different ends.
    EXPECT_EQ(saw.filter.cutoff.from, 900);
    EXPECT_EQ(saw.filter.cutoff.to, 900);
    EXPECT_EQ(saw.filter.q, 4);
    EXPECT_EQ(creak->voices[1].wave, Wave::Noise);
    EXPECT_FALSE(creak->voices[1].filtered);
    // The length is the latest end among the voices and not the sum of their durations: 0.1 + 0.5
    // = 0.6 for the saw against 0.2 for the noise.
    EXPECT_DOUBLE_EQ(creak->length(), 0.6) << "the saw ends last, at 0.1 + 0.5 s";
    EXPECT_TRUE(lib.findSound("bed")->loop);
    EXPECT_TRUE(art.keys[1].shapes.empty());
    EXPECT_EQ(art.keys[2].endFrame, 6) << "the last keyframe runs to the class's last frame";

    const Paint& g = art.keys[0].shapes[0].fill;
    EXPECT_EQ(g.kind, Paint::Kind::Linear);
    EXPECT_DOUBLE_EQ(g.y1, 40);
    ASSERT_EQ(g.stops.size(), 3u);
    // The content lists the stops as 1, 0, 0.5. After sorting, red comes first, half-transparent
    // green second and white last, and the colour checks show that each colour moved along with
    // its offset.
    EXPECT_EQ(g.stops[0].offset, 0) << "stops are sorted by offset";
    // "#f00" is the short form, in which each digit is doubled: f becomes ff, which is 1 on the
    // scale from 0 to 1.
    EXPECT_EQ(g.stops[0].color.r, 1);
    EXPECT_EQ(g.stops[0].color.g, 0);
    EXPECT_EQ(g.stops[1].offset, 0.5);
    // The last two digits of "#00ff0080" are the alpha: hex 80 is 128, so 128 / 255, about 0.502.
    // Colours with no such digits are opaque.
    EXPECT_NEAR(g.stops[1].color.a, 128 / 255.0, 1e-12);
    EXPECT_EQ(g.stops[2].color.b, 1);

    const Shape& text = art.keys[0].shapes[1];
    EXPECT_TRUE(text.isText);
    EXPECT_EQ(text.text, "Hi\nthere");
    EXPECT_TRUE(text.style.bold);
    EXPECT_EQ(text.style.align, TextAlign::Center);
    EXPECT_NEAR(text.style.color.r, 0x12 / 255.0, 1e-12);
    // 5 characters on the longest line, 2 lines; centred on x, top one size above the baseline.
    EXPECT_DOUBLE_EQ(text.box.w, 0.6 * 20 * 5);
    // Each line counts 1.25 times the size: 1.25 * 20 * 2 = 50. The width is 0.6 * 20 * 5 = 60, so
    // centring on x = 100 puts the left edge at 70, and the top is the baseline 50 less the size
    // 20. The box comes from these factors and not from font metrics, so the numbers are the same
    // on every machine.
    EXPECT_DOUBLE_EQ(text.box.h, 1.25 * 20 * 2);
    EXPECT_DOUBLE_EQ(text.box.x, 100 - 30);
    EXPECT_DOUBLE_EQ(text.box.y, 30);

    const Layer& kid = room->layers[1];
    // The first keyframe of this layer is on frame 2. Callers of at() have to expect null, as the
    // loop in DemoContentLoads does.
    EXPECT_EQ(kid.at(1), nullptr) << "nothing before the layer's first keyframe";
    const Keyframe& k = kid.keys[0];
    EXPECT_EQ(k.endFrame, 3);
    // The tween name "default" stands for QuadOut.
    EXPECT_EQ(k.tween, Ease::QuadOut);
    ASSERT_TRUE(k.instance);
    const Placement& p = *k.instance;
    EXPECT_EQ(p.name, "kid");
    EXPECT_EQ(p.className, "Kid");
    EXPECT_EQ(p.x, 5);
    EXPECT_EQ(p.y, -6);
    EXPECT_EQ(p.scaleX, 2);
    EXPECT_EQ(p.scaleY, 0.5);
    EXPECT_EQ(p.rotation, 90);
    EXPECT_EQ(p.alpha, 0.25);
    EXPECT_FALSE(p.visible);
    ASSERT_TRUE(p.text);
    EXPECT_EQ(p.text->text, "00:00");
    EXPECT_EQ(p.text->style.size, 22);
    EXPECT_TRUE(p.text->style.bold);
    EXPECT_EQ(p.text->style.color.g, 1);
    EXPECT_EQ(p.text->style.align, TextAlign::Right);
    EXPECT_EQ(p.text->box.x, -60);
    EXPECT_EQ(p.text->box.w, 120);
    // The second keyframe gives only a name and a class. Its scale is 1 and not the 2 of the
    // keyframe before, so placements start from the defaults and do not inherit from the previous
    // key, even for the same name.
    const Placement& q = *kid.keys[1].instance;
    EXPECT_EQ(q.scaleX, 1) << "defaults";
    EXPECT_EQ(q.alpha, 1);
    EXPECT_TRUE(q.visible);
    EXPECT_FALSE(q.text);
    // With no tween member the field stays empty, which is different from holding a linear easing.
    EXPECT_FALSE(kid.keys[1].tween);

    // good.json does not define this class, so a count of a library's classes has to include one
    // more than the files hold.
    ASSERT_TRUE(lib.find("@text")) << "the built-in text class is always there";
    EXPECT_EQ(lib.find("Kid")->frameCount, 1);
}

/// The one shape of class A's first keyframe, loaded from `shapeJson`.
Shape loadShape(const std::string& shapeJson) {
    // The library lives only for this call, so the shape is returned as a copy. Content that is
    // refused throws out of here and fails the calling test.
    Library lib;
    loadContentText(lib, shapeA(shapeJson), "shape.json");
    // keysA guarantees the layer and keyA the keyframe, so plain indexing is enough there. at(0)
    // throws if the shape list came out empty.
    return lib.find("A")->layers[0].keys[0].shapes.at(0);
}

// The path mixes commas, spaces and no separator at all, and the checks follow the pen position
// from op to op, because H, V and Q depend on where the previous op ended.
TEST(ContentLoader, PathStringsBecomeAbsoluteOps) {
    Shape s =
        loadShape(R"({"path": "M0,0 L10 0 H 20 V10 C 1 2,3 4 5 6 Q 8 6 8 0 Z L -1e1 +.5 .5.5"})");
    const auto& ops = s.path.ops;
    using K = PathOp::Kind;
    // M, L, H, V, C, Q and Z give one op each, which is seven. The L after Z has two pairs and
    // gives two lines, and a Move is put before them, which makes ten.
    ASSERT_EQ(ops.size(), 10u);
    EXPECT_EQ(ops[0].kind, K::Move);
    EXPECT_EQ(ops[1].kind, K::Line);
    // H 20 starts from (10, 0) and gives (20, 0); V10 then starts from there and gives (20, 10).
    // Both are stored with full coordinates, so later code needs no special case for them.
    EXPECT_EQ(ops[2].p[0].x, 20) << "H keeps y";
    EXPECT_EQ(ops[2].p[0].y, 0);
    EXPECT_EQ(ops[3].p[0].x, 20) << "V keeps x";
    EXPECT_EQ(ops[3].p[0].y, 10);
    EXPECT_EQ(ops[4].kind, K::Curve);
    // The three points of a curve are its two controls and then its end: (1, 2), (3, 4) and (5,
    // 6). The end is where the following Q starts.
    EXPECT_EQ(ops[4].p[1].y, 4);
    EXPECT_EQ(ops[4].p[2].x, 5);
    // Q from (5,6) via (8,6) to (8,0): cubic controls 2/3 of the way to the quadratic's.
    EXPECT_EQ(ops[5].kind, K::Curve);
    // From the start: 5 + 2/3 * (8 - 5) = 7, with y staying 6. From the end: x stays 8 and y is 0
    // + 2/3 * (6 - 0) = 4.
    EXPECT_DOUBLE_EQ(ops[5].p[0].x, 7);
    EXPECT_DOUBLE_EQ(ops[5].p[0].y, 6);
    EXPECT_DOUBLE_EQ(ops[5].p[1].x, 8);
    EXPECT_DOUBLE_EQ(ops[5].p[1].y, 4);
    EXPECT_EQ(ops[6].kind, K::Close);
    // A line after Z starts again at the closed subpath's start; numbers may repeat.
    EXPECT_EQ(ops[7].kind, K::Move);
    EXPECT_EQ(ops[7].p[0].x, 0);
    EXPECT_EQ(ops[8].p[0].x, -10);
    EXPECT_EQ(ops[8].p[0].y, 0.5);
    // ".5.5" is two numbers, since a second point cannot belong to the first one. The pair before
    // it, "-1e1 +.5", covers an exponent and an explicit plus sign.
    EXPECT_EQ(ops[9].p[0].x, 0.5);
    EXPECT_EQ(ops[9].p[0].y, 0.5);
}

TEST(ContentLoader, PrimitivesBecomePaths) {
    Shape rounded = loadShape(R"({"rect": [0, 0, 100, 50], "radius": 10})");
    Rect b = rounded.bounds();
    EXPECT_DOUBLE_EQ(b.w, 100);
    EXPECT_DOUBLE_EQ(b.h, 50);
    // (50, 1) lies on the straight part of the top edge and (10, 10) is the centre of the corner's
    // arc. (1, 1) is 9 * sqrt(2), about 12.7, from that centre and so outside the radius of 10.
    EXPECT_TRUE(rounded.contains({50, 1}));
    EXPECT_TRUE(rounded.contains({10, 10}));
    EXPECT_FALSE(rounded.contains({1, 1})) << "the corner is cut";

    Shape huge = loadShape(R"({"rect": [0, 0, 100, 50], "radius": 1000})");
    // Half the short side is 25, so the ends become half circles. (3, 3) is about 31.1 from the
    // arc's centre (25, 25) and falls outside.
    EXPECT_TRUE(huge.contains({50, 25})) << "radius clamps to half the short side";
    EXPECT_FALSE(huge.contains({3, 3}));

    Shape ellipse = loadShape(R"({"ellipse": [10, 20, 30, 10]})");
    // The four numbers are centre x, centre y and the two radii, not a box: the left edge is 10 -
    // 30 = -20 and the height 2 * 10 = 20. For (36, 28), (26/30)² + (8/10)² is about 1.39, more
    // than 1, so it is outside.
    EXPECT_DOUBLE_EQ(ellipse.bounds().x, -20);
    EXPECT_DOUBLE_EQ(ellipse.bounds().h, 20);
    EXPECT_TRUE(ellipse.contains({38, 20}));
    EXPECT_FALSE(ellipse.contains({36, 28})) << "inside the box, outside the ellipse";

    Shape moved = loadShape(R"({"rect": [0, 0, 10, 10], "transform": [2, 0, 0, 3, 5, 6],
        "fill": {"radial": [0, 0, 0, 10, 10, 4], "stops": [[0, "#000"]]}})");
    b = moved.bounds();
    // The transform maps x to 2x + 5 and y to 3y + 6, and is already applied to the stored path.
    // The 10 by 10 rect ends up at (5, 6), 20 wide and 30 high.
    EXPECT_DOUBLE_EQ(b.x, 5);
    EXPECT_DOUBLE_EQ(b.y, 6);
    EXPECT_DOUBLE_EQ(b.w, 20);
    EXPECT_DOUBLE_EQ(b.h, 30);
    // The outer circle's centre moves from x = 10 to 2 * 10 + 5 = 25. A radius cannot follow two
    // different scales, so it takes the square root of their product: 4 * sqrt(2 * 3), about 9.8.
    EXPECT_DOUBLE_EQ(moved.fill.x1, 25) << "gradients move with the geometry";
    EXPECT_DOUBLE_EQ(moved.fill.r1, 4 * std::sqrt(6.0));

    Shape hitArea = loadShape(R"({"poly": [0, 0, 10, 0, 10, 10]})");
    EXPECT_TRUE(hitArea.fill.none());
    EXPECT_TRUE(hitArea.contains({8, 2})) << "an unpainted shape still takes hits";

    Shape text =
        loadShape(R"({"text": "ab", "at": [0, 0], "size": 10, "transform": [2, 0, 0, 2, 5, 5]})");
    // For text the scale goes into the font size, 10 * 2 = 20, and the box is worked out from the
    // new size: 0.6 * 20 * 2 = 24. One size can hold only one scale, in line with the kBad case
    // that demands a uniform positive one.
    EXPECT_EQ(text.style.size, 20);
    EXPECT_EQ(text.textAt.x, 5);
    EXPECT_DOUBLE_EQ(text.box.w, 0.6 * 20 * 2);
}

// ---- directories --------------------------------------------------------------------------

struct TempDir {
    std::filesystem::path path;
    // Create it only inside a running test: current_test_info() is null elsewhere. The test's name
    // in the path keeps the tests of this file out of each other's directories.
    TempDir() {
        path = std::filesystem::temp_directory_path() /
               ("tv_content_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what a run that ended before its destructor may have left, since an old JSON file
        // would be loaded along with the new ones. A missing directory is no error here.
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    // Runs as well when an ASSERT leaves the test early.
    ~TempDir() { std::filesystem::remove_all(path); }
    void write(const std::string& rel, const std::string& text) const {
        auto p = path / rel;
        // `rel` may name subdirectories, and opening a stream does not create them.
        std::filesystem::create_directories(p.parent_path());
        // Binary mode keeps line ends as given. The stream is a temporary that closes at the end
        // of this statement, so the file is complete before anything loads it.
        std::ofstream(p, std::ios::binary) << text;
    }
};

// The counterpart of loadError for a directory. It makes no checkLibrary call, because
// loadContentDir itself is expected to report faults across files, such as the unknown class in
// the next test.
std::string dirError(const std::string& dir) {
    try {
        loadContentDir(dir);
    } catch (const ContentError& e) {
        return e.what();
    }
    return "(loaded)";
}

TEST(ContentDir, LoadsEveryJsonFileBelowAndChecksAcrossFiles) {
    TempDir d;
    // a.json comes first in path order and places a class that only a later file defines. It can
    // load only if class names are looked up after all files are read.
    d.write("a.json", R"({"classes": {"Root": {"layers": [{"keys": [
        {"frame": 1, "instance": {"class": "Kid"}}]}]}}})");
    d.write("rooms/deep/b.json", R"({"classes": {"Kid": {"frames": 2}}})");
    // Would be a syntax error if it were read, so it shows that files without the .json ending are
    // passed over.
    d.write("notes.txt", "not json");
    Library lib = loadContentDir(d.path.string());
    ASSERT_TRUE(lib.find("Root"));
    ASSERT_TRUE(lib.find("Kid"));
    // generic_string() writes forward slashes on every platform, which is the form the loader is
    // expected to record.
    EXPECT_EQ(lib.find("Kid")->file, (d.path / "rooms/deep/b.json").generic_string());
    ASSERT_TRUE(lib.find("@text"));
    // Root, Kid and the built-in @text.
    EXPECT_EQ(lib.classes().size(), 3u);

    // Files load in path order, so the later one is named for a class defined twice.
    d.write("rooms/c.json", R"({"classes": {"Root": {}}})");
    std::string msg = dirError(d.path.string());
    EXPECT_EQ(msg.rfind((d.path / "rooms/c.json").generic_string() + ": class Root: ", 0), 0u)
        << msg;
    EXPECT_NE(msg.find("first in " + (d.path / "a.json").generic_string()), std::string::npos)
        << msg;

    // Both files have to go: c.json would still cause the duplicate fault, and b.json is the one
    // that defines Kid. What is left is a.json with a placement that leads nowhere.
    std::filesystem::remove(d.path / "rooms/c.json");
    std::filesystem::remove(d.path / "rooms/deep/b.json");
    msg = dirError(d.path.string());
    EXPECT_NE(msg.find("class Root: layers[0].keys[0].instance.class: "), std::string::npos) << msg;
    EXPECT_NE(msg.find("unknown class \"Kid\""), std::string::npos) << msg;
}

TEST(ContentDir, FaultsNameTheFileOrTheDirectory) {
    TempDir d;
    d.write("x/broken.json", "{\"classes\": {\n\"A\": }");
    std::string msg = dirError(d.path.string());
    // The line counts from 1, and column 6 of the second line is the brace standing where a value
    // should be. The file's full path takes the place that "bad.json" has in the tests above.
    EXPECT_EQ(msg.rfind((d.path / "x/broken.json").generic_string() + ":2:6: ", 0), 0u) << msg;

    // This path is never created. With no file to blame, the message has to start with the
    // directory as it was passed in.
    std::string missing = (d.path / "nowhere").string();
    msg = dirError(missing);
    EXPECT_EQ(msg.rfind(missing + ": ", 0), 0u) << msg;
}

TEST(ContentDir, DemoContentLoads) {
    Library lib = loadContentDir(TV_TEST_DATA "/demo");
    const ClipClass* demo = lib.find("Demo");
    ASSERT_TRUE(demo);
    EXPECT_EQ(demo->frameCount, 3);
    EXPECT_EQ(demo->labelAt(2), "middle");
    EXPECT_EQ(demo->galleryFrames, (std::vector<int>{1, 2, 3}));
    // Looking up a name that was not placed yields an empty list, so a missing instance shows as a
    // failed comparison below and not as an exception.
    std::map<std::string, std::vector<int>> placed; // instance name -> frames it is on
    // Both conditions in the loop matter: at() is null before a layer's first keyframe, and a
    // keyframe may hold shapes or nothing instead of an instance.
    for (const auto& l : demo->layers)
        for (int f = 1; f <= 3; ++f)
            if (const Keyframe* k = l.at(f); k && k->instance)
                placed[k->instance->name].push_back(f);
    EXPECT_EQ(placed["go_btn"], (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(placed["star"], (std::vector<int>{2, 3}));
    EXPECT_EQ(placed["score_txt"], (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(placed["spinner"], (std::vector<int>{1, 2, 3}));
    const ClipClass* spinner = lib.find("DemoSpinner");
    ASSERT_TRUE(spinner);
    EXPECT_EQ(spinner->frameCount, 12);
}

TEST(ContentDir, FormatDocExampleLoads) {
    std::ifstream in(TV_CONTENT_DIR "/FORMAT.md");
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration. If the file cannot be opened, `doc` is empty and the ASSERT below reports it.
    std::string doc((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // 8 is the length of the opening fence with its line break, so the search for the closing
    // fence starts behind it and cannot find the opening one again.
    auto from = doc.find("```json\n"), to = doc.find("```", from + 8);
    ASSERT_NE(from, std::string::npos);
    Library lib;
    // The example is cut out between the two fences and must be a complete content file in itself,
    // since nothing else is loaded before the check.
    loadContentText(lib, doc.substr(from + 8, to - from - 8), "FORMAT.md");
    checkLibrary(lib);
    ASSERT_TRUE(lib.find("Lamp"));
    EXPECT_EQ(lib.find("Lamp")->layers[0].keys[1].shapes[0].fill.kind, Paint::Kind::Radial);
}

} // namespace
