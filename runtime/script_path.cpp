// PATHs of play scripts: child names from the root joined by '.', ".." to search anywhere
// below, a last name ending in '*' for a numbered family of children.
#include "script.h"
#include "script_internal.h"

#include <algorithm>
#include <cctype>
#include <deque>

namespace rt::script {

namespace {

using detail::MissingClip;
using detail::PathPart;

// The lambda takes unsigned char because std::isdigit is undefined for negative values other than
// EOF.
bool allDigits(std::string_view s) {
    return !s.empty() &&
           std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
}

/// Compares digit strings by value, of any length; equal values (01, 1) by their text.
bool numericLess(std::string_view a, std::string_view b) {
    // Without leading zeros a longer string is the larger number, so nothing is converted and
    // nothing can overflow. For 010 and 9 the trimmed lengths are 2 and 1, so 9 comes first; a
    // string of zeros trims to nothing.
    auto trim = [](std::string_view s) {
        size_t i = s.find_first_not_of('0');
        return i == std::string_view::npos ? std::string_view() : s.substr(i);
    };
    std::string_view ta = trim(a), tb = trim(b);
    if (ta.size() != tb.size()) return ta.size() < tb.size();
    if (ta != tb) return ta < tb;
    return a < b;
}

/// Every clip named `name` strictly below `top`, nearest levels first.
std::vector<Clip*> findBelow(Clip* top, const std::string& name) {
    std::vector<Clip*> found;
    std::deque<Clip*> todo{top};
    while (!todo.empty()) {
        Clip* c = todo.front();
        todo.pop_front();
        for (Clip* k : c->children()) {
            // The search goes on below a match too, so a clip nested in another of the same name
            // is also found and makes the path ambiguous in resolve().
            if (k->name() == name) found.push_back(k);
            todo.push_back(k);
        }
    }
    return found;
}

std::string shown(const std::string& soFar) {
    return soFar.empty() ? "the root" : soFar;
}

} // namespace

// Cuts at every dot, then turns empty pieces into the deep flag of the next name: a..b gives the
// pieces a, empty, b and the parts a and b, b being deep.
std::vector<PathPart> detail::splitPath(const std::string& path) {
    auto bad = [&](const std::string& why) {
        return std::invalid_argument("bad PATH '" + path + "': " + why);
    };
    if (path.empty()) throw bad("empty");
    std::vector<std::string> pieces;
    for (size_t start = 0;;) {
        size_t dot = path.find('.', start);
        pieces.push_back(path.substr(start, dot == std::string::npos ? dot : dot - start));
        if (dot == std::string::npos) break;
        start = dot + 1;
    }
    // An empty piece is the second dot of a ".." (or a fault: ".a", "a.", "a...b").
    std::vector<PathPart> parts;
    bool deep = false;
    for (size_t k = 0; k < pieces.size(); ++k) {
        if (pieces[k].empty()) {
            // A path starting with ".." gives two empty pieces, not one: ..b is cut into empty,
            // empty, b. Both are consumed here, so a third dot still meets the deep test below and
            // is refused.
            bool leadingPair = k == 0 && pieces.size() > 2 && pieces[1].empty();
            if (k == 0 && !leadingPair) throw bad("a name is missing before '.'");
            if (k > 0 && (deep || k + 1 == pieces.size())) throw bad("a name is missing");
            if (leadingPair) ++k;
            deep = true;
            continue;
        }
        parts.push_back({pieces[k], deep});
        deep = false;
    }
    if (deep) throw bad("a name is missing after '..'");
    for (size_t k = 0; k < parts.size(); ++k) {
        size_t star = parts[k].name.find('*');
        if (star == std::string::npos) continue;
        // The first '*' must be the last character of the last name, which refuses a*b, a** and
        // a*.b. A lone '*' passes and stands for children named by digits only.
        if (k + 1 != parts.size() || star + 1 != parts[k].name.size())
            throw bad("'*' may only end the last name");
        if (parts[k].deep) throw bad("a name ending in '*' cannot follow '..'");
    }
    return parts;
}

// Never returns an empty list. A clip that is not there throws MissingClip, which some callers
// treat as an answer; a malformed or ambiguous path throws std::invalid_argument.
std::vector<Clip*> resolve(Stage& stage, const std::string& path) {
    std::vector<PathPart> parts = detail::splitPath(path);
    Clip* cur = stage.root();
    if (!cur) throw MissingClip("no clip '" + path + "': the stage has no root");
    std::string soFar;
    for (size_t k = 0; k < parts.size(); ++k) {
        const PathPart& part = parts[k];
        // splitPath() lets only the last part end in '*', so the family is the whole result and
        // can be returned from inside the loop.
        if (!part.name.empty() && part.name.back() == '*') {
            std::string prefix = part.name.substr(0, part.name.size() - 1);
            std::vector<Clip*> family;
            for (Clip* c : cur->children()) {
                const std::string& n = c->name();
                // card* takes card1 and card02, but neither card itself nor card1b.
                if (n.size() > prefix.size() && n.compare(0, prefix.size(), prefix) == 0 &&
                    allDigits(std::string_view(n).substr(prefix.size())))
                    family.push_back(c);
            }
            if (family.empty())
                throw MissingClip("no clip '" + path + "': " + shown(soFar) +
                                  " has no child named " + prefix + "<number>");
            // Ordered by number, so card2 comes before card10. The stable sort leaves clips of
            // equal names in child order.
            std::stable_sort(family.begin(), family.end(), [&](Clip* a, Clip* b) {
                return numericLess(std::string_view(a->name()).substr(prefix.size()),
                                   std::string_view(b->name()).substr(prefix.size()));
            });
            return family;
        }
        if (part.deep) {
            std::vector<Clip*> found = findBelow(cur, part.name);
            if (found.empty())
                throw MissingClip("no clip '" + path + "': nothing named " + part.name + " below " +
                                  shown(soFar));
            if (found.size() > 1)
                throw std::invalid_argument("PATH '" + path +
                                            "' is ambiguous: " + std::to_string(found.size()) +
                                            " clips named " + part.name + " below " + shown(soFar));
            cur = found.front();
        } else {
            Clip* next = cur->child(part.name);
            if (!next)
                throw MissingClip("no clip '" + path + "': " + shown(soFar) +
                                  " has no child named " + part.name);
            cur = next;
        }
        // Rebuilds the path walked so far for the messages: a, then a..b after a deep step. Only a
        // plain first name gets no dots before it.
        soFar += (soFar.empty() && !part.deep ? "" : part.deep ? ".." : ".") + part.name;
    }
    return {cur};
}

} // namespace rt::script
