/*
 * Turns the text notation of the contract table into ChildNeed and ClassNeeds values. classFrom
 * splits each text of a row at spaces and hands the children on, through appendChildren, to
 * childFrom, which cuts one entry into path, frames, minimum and labels. Faults are not reported
 * here: they stay in the result as empty frames, a -1 or a 0..0 span. The string_views live only
 * during the parse, as the names kept are copied into strings.
 */
#include "game/contract_notation.h"

#include <charconv>

namespace game::contract {

namespace {

/// The parts of `text` between `sep`s, empty ones left out when `skipEmpty`.
std::vector<std::string_view> partsOf(std::string_view text, char sep, bool skipEmpty) {
    std::vector<std::string_view> out;
    // `<=` lets a separator at the end yield one last empty part: "a," gives "a" and "", and an
    // empty text gives one "", which childFrom counts as wrong.
    for (std::size_t from = 0; from <= text.size();) {
        const std::size_t at = std::min(text.find(sep, from), text.size());
        if (!skipEmpty || at > from) out.push_back(text.substr(from, at - from));
        from = at + 1;
    }
    return out;
}

/// `text` as a whole non-negative number, or -1.
int numberOf(std::string_view text) {
    int n = -1;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    // Trailing characters, overflow and a minus sign all end as -1: "2a" stops before the end and
    // so fails.
    return ec == std::errc() && end == text.data() + text.size() && n >= 0 ? n : -1;
}

} // namespace

ChildNeed childFrom(std::string_view entry) {
    ChildNeed c;
    const std::size_t at = entry.find('@');
    c.path = std::string(entry.substr(0, at));
    if (at == std::string_view::npos) return c;
    std::string_view rest = entry.substr(at + 1);
    bool wrong = c.path.empty();
    // Labels are cut off first, then the minimum, so that only the frame list is left in `rest`.
    if (const std::size_t colon = rest.find(':'); colon != std::string_view::npos) {
        for (std::string_view l : partsOf(rest.substr(colon + 1), ',', false)) {
            wrong = wrong || l.empty();
            c.labels.emplace_back(l);
        }
        rest = rest.substr(0, colon);
    }
    if (const std::size_t hash = rest.find('#'); hash != std::string_view::npos) {
        c.minFrames = numberOf(rest.substr(hash + 1));
        wrong = wrong || c.minFrames < 1;
        rest = rest.substr(0, hash);
    }
    for (std::string_view f : partsOf(rest, ',', false)) {
        wrong = wrong || f.empty();
        const int n = numberOf(f);
        if (n >= 0)
            c.frames.emplace_back(n);
        else
            c.frames.emplace_back(std::string(f));
    }
    if (wrong) c.frames.clear();
    return c;
}

void appendChildren(std::vector<ChildNeed>& out, std::string_view text) {
    for (std::string_view entry : partsOf(text, ' ', true))
        out.push_back(childFrom(entry));
}

ClassNeeds classFrom(const ClassRow& row) {
    ClassNeeds c;
    c.className = row.className;
    c.minFrames = row.minFrames;
    for (std::string_view l : partsOf(row.labels, ' ', true))
        c.labels.emplace_back(l);
    appendChildren(c.children, row.children);
    for (std::string_view span : partsOf(row.lockSpans, ' ', true)) {
        const std::size_t dots = span.find("..");
        if (dots == std::string_view::npos) {
            c.lockSpans.push_back({}); // 0..0: the check names it as lying outside the frames
            continue;
        }
        // An end that is not a number becomes -1: "3..x" reads as 3 and -1.
        c.lockSpans.push_back({numberOf(span.substr(0, dots)), numberOf(span.substr(dots + 2))});
    }
    return c;
}

} // namespace game::contract
