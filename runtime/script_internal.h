// What the play-script parser and runner share: number formats, the generic verbs and the shape
// of their arguments. Faults are std::invalid_argument; the caller adds FILE:LINE.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace rt::script::detail {

/// resolve() found no clip at a well-formed path (as opposed to a malformed or ambiguous one):
/// `shown PATH false` and the checks of `tap ... until` take it as "not there (yet)".
class MissingClip : public std::invalid_argument {
  public:
    using std::invalid_argument::invalid_argument;
};

/// One name of a PATH; `deep` when ".." came before it (search anywhere below).
struct PathPart {
    std::string name;
    bool deep = false;
};
/// Splits and checks a PATH's syntax: no empty names, '*' only at the end of the last name,
/// never after "..". Throws std::invalid_argument.
std::vector<PathPart> splitPath(const std::string& path);

constexpr int kDefaultUntilMax = 50; ///< taps of `tap PATH until ...` without `max N`
constexpr int kMaxUntil = 10000;     ///< most taps `max N` may ask for
constexpr double kUntilWaitMs = 100; ///< virtual time between a tap and its check
constexpr int kDragSteps = 8;        ///< moves of `drag`, one timeline frame apart
constexpr double kSteerStep = 8;     ///< most stage units `steer` moves per timeline frame

/// A finite decimal number written out in full ("12", "-3.5", "0.25"); nothing else.
std::optional<double> toNumber(const std::string& word);
/// A whole number >= 1 ("3"); nothing else.
std::optional<int> toCount(const std::string& word);

/// The verbs the runner takes itself (wait, tap, ..., shot).
bool isGenericVerb(const std::string& verb);

/// Throws when the arguments of a generic verb are malformed; `verb` must be generic.
void checkArgs(const std::string& verb, const std::vector<std::string>& args);

/// The generic expectations (label, frame, at, shown, text): throws when their words are
/// malformed; other expectation names pass (a provider checks them when they run).
void checkExpectation(const std::vector<std::string>& words);

/// The word in double quotes, with \" and \\ escaped (for "found" texts).
std::string quoted(const std::string& word);

/// `tap PATH until EXPECTATION... [max N]`, split.
struct Until {
    std::vector<std::string> expectation;
    int max = kDefaultUntilMax;
};
/// The until-part of tap's arguments, or nothing for a plain `tap PATH`. Throws when malformed.
std::optional<Until> splitUntil(const std::vector<std::string>& tapArgs);

} // namespace rt::script::detail
