// The shape of each generic verb's arguments and of the generic expectations, checked when a
// script is parsed so that a malformed line fails before anything runs.
#include "script_internal.h"

#include <array>
#include <charconv>
#include <cmath>

namespace rt::script::detail {

namespace {

constexpr double kMaxWaitMs = 24.0 * 60 * 60 * 1000; ///< one wait covers at most a day

std::invalid_argument bad(const std::string& msg) {
    return std::invalid_argument(msg);
}

std::string wordCount(size_t n) {
    return std::to_string(n) + (n == 1 ? " word" : " words");
}

// The first word of `form` doubles as the verb in the message: 'wait MS' with two arguments gives
// "got 2 words after wait". A form without a space, such as 'release', is used whole, because
// substr accepts npos as a length.
void wantCount(const std::string& form, const std::vector<std::string>& args, size_t n) {
    if (args.size() != n)
        throw bad("expected '" + form + "', got " + wordCount(args.size()) + " after " +
                  form.substr(0, form.find(' ')));
}

// Called only for the exception splitPath throws; the parts are dropped. Whether a clip exists at
// the path can't be known until the script runs.
void wantPath(const std::string& word) {
    splitPath(word);
}

double wantNumber(const std::string& what, const std::string& word) {
    auto v = toNumber(word);
    if (!v) throw bad(what + " '" + word + "' is not a number");
    return *v;
}

// Negative coordinates pass, and so do ones beyond the stage, since no stage is at hand here to
// compare with.
void checkTapAt(const std::string& verb, const std::vector<std::string>& args) {
    wantCount(verb + " X Y", args, 2);
    wantNumber(verb + ": X", args[0]);
    wantNumber(verb + ": Y", args[1]);
}

} // namespace

// from_chars ignores the locale and skips no leading spaces. In fixed format "1e3" stops after the
// 1, so the p != e test refuses it; "inf" and "nan" do parse, and isfinite turns them away.
std::optional<double> toNumber(const std::string& word) {
    double v = 0;
    const char* b = word.data();
    const char* e = b + word.size();
    auto [p, ec] = std::from_chars(b, e, v, std::chars_format::fixed);
    if (word.empty() || ec != std::errc() || p != e || !std::isfinite(v)) return std::nullopt;
    return v;
}

// "3.5" stops at the point and fails p != e, "0" and "-2" fail v < 1, and a number too large for
// int comes back as an error in ec.
std::optional<int> toCount(const std::string& word) {
    int v = 0;
    const char* b = word.data();
    const char* e = b + word.size();
    auto [p, ec] = std::from_chars(b, e, v);
    if (word.empty() || ec != std::errc() || p != e || v < 1) return std::nullopt;
    return v;
}

// Keep this list in step with the branches of checkArgs: a verb added only here ends in the final
// throw there.
bool isGenericVerb(const std::string& verb) {
    static const std::array<const char*, 12> kVerbs = {"wait",    "tap",    "tapat",  "press",
                                                       "release", "moveto", "moveat", "drag",
                                                       "steer",   "expect", "shot",   "include"};
    for (const char* v : kVerbs)
        if (verb == v) return true;
    return false;
}

void checkArgs(const std::string& verb, const std::vector<std::string>& args) {
    if (verb == "wait") {
        wantCount("wait MS", args, 1);
        double ms = wantNumber("wait: MS", args[0]);
        if (ms < 0) throw bad("wait: MS must not be negative");
        if (ms > kMaxWaitMs) throw bad("wait: at most 86400000 ms (a day) at once");
    } else if (verb == "tap") {
        if (args.empty()) throw bad("expected 'tap PATH' or 'tap PATH until EXPECTATION [max N]'");
        wantPath(args[0]);
        // The split result is dropped; the call is made so that a bad until-part fails now.
        if (args.size() > 1) splitUntil(args);
    } else if (verb == "tapat" || verb == "moveat") {
        checkTapAt(verb, args);
    } else if (verb == "press" || verb == "moveto") {
        wantCount(verb + " PATH", args, 1);
        wantPath(args[0]);
    } else if (verb == "release") {
        wantCount("release", args, 0);
    } else if (verb == "drag") {
        wantCount("drag PATH PATH", args, 2);
        wantPath(args[0]);
        wantPath(args[1]);
    } else if (verb == "steer") {
        if (args.empty()) throw bad("expected 'steer PATH PATH...'");
        for (const auto& a : args)
            wantPath(a);
        // One path is enough only when it ends in '*', as that can stand for several clips; how
        // many it really finds shows at run time. back() needs a non-empty word, which rests on
        // splitPath refusing empty names.
        if (args.size() == 1 && args[0].back() != '*')
            throw bad("steer needs two clips or more: several PATHs or one ending in '*'");
    } else if (verb == "expect") {
        checkExpectation(args);
    } else if (verb == "include") {
        wantCount("include FILE", args, 1);
    } else if (verb == "shot") {
        wantCount("shot NAME", args, 1);
        const std::string& n = args[0];
        // NAME becomes a file name in the shots folder, so both kinds of slash are refused on
        // every platform, as are the two dot names.
        if (n.empty() || n == "." || n == ".." || n.find_first_of("/\\") != std::string::npos)
            throw bad("shot: NAME '" + n + "' must be a plain file name (no folders)");
    } else {
        throw bad("'" + verb + "' is no generic verb");
    }
}

// Serves both `expect` and the expectation inside `tap ... until`, which arrives through
// splitUntil. The counts below leave out the kind itself, so 'label L' wants one word in `rest`.
void checkExpectation(const std::vector<std::string>& words) {
    if (words.empty()) throw bad("expect needs an expectation, e.g. 'expect label start'");
    const std::string& kind = words[0];
    std::vector<std::string> rest(words.begin() + 1, words.end());
    if (kind == "label") {
        wantCount("label L", rest, 1);
    } else if (kind == "frame") {
        wantCount("frame PATH N", rest, 2);
        wantPath(rest[0]);
        // Only the lower bound is tested; the clip's frame count isn't known here.
        if (!toCount(rest[1])) throw bad("frame: N '" + rest[1] + "' is not a frame number >= 1");
    } else if (kind == "at") {
        wantCount("at PATH LABEL", rest, 2);
        wantPath(rest[0]);
    } else if (kind == "shown") {
        wantCount("shown PATH true|false", rest, 2);
        wantPath(rest[0]);
        if (rest[1] != "true" && rest[1] != "false")
            throw bad("shown: '" + rest[1] + "' is neither true nor false");
    } else if (kind == "text") {
        wantCount("text PATH \"T\"", rest, 2);
        wantPath(rest[0]);
    }
}

std::optional<Until> splitUntil(const std::vector<std::string>& tapArgs) {
    if (tapArgs.size() <= 1) return std::nullopt;
    if (tapArgs[1] != "until")
        throw bad("expected 'tap PATH' or 'tap PATH until EXPECTATION [max N]', got '" +
                  tapArgs[1] + "' after the PATH");
    Until u;
    u.expectation.assign(tapArgs.begin() + 2, tapArgs.end());
    size_t n = u.expectation.size();
    // The limit is recognised only as the last two words. From "label end max 5", n is 4 and word
    // 2 is "max", so max becomes 5 and "label end" remains. In "until label max" the word before
    // last is "label", so "max" stays the label's name.
    if (n >= 2 && u.expectation[n - 2] == "max") {
        auto m = toCount(u.expectation[n - 1]);
        if (!m) throw bad("until: max '" + u.expectation[n - 1] + "' is not a count >= 1");
        if (*m > kMaxUntil)
            throw bad("until: max " + std::to_string(*m) + " is more than the " +
                      std::to_string(kMaxUntil) + " taps allowed");
        u.max = *m;
        u.expectation.resize(n - 2);
    }
    // Reached with nothing left both for a bare "until" and for "until max 5", where removing the
    // limit took every word.
    if (u.expectation.empty()) throw bad("until needs an expectation, e.g. 'until label end'");
    checkExpectation(u.expectation);
    return u;
}

} // namespace rt::script::detail
