// Path data strings: absolute M L H V C Q Z, numbers separated by spaces or commas. A command
// may repeat its numbers (as in SVG: "L 1 2 3 4" draws two lines; after M they are lines).
#include "content_reader.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace rt::content {

namespace {

bool isSeparator(char c) {
    return c == ' ' || c == ',' || c == '\t' || c == '\n' || c == '\r';
}
// Plain ASCII ranges, so the result does not depend on the locale and a byte of 0x80 or above is
// never a letter.
bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Shows a byte for an error message: printable ASCII in quotes, a space, control byte or byte from
// 0x7f up as hex, so 0xe9 gives \xe9. The unsigned cast keeps such a byte from being widened to a
// negative number, which would print more digits than `buf` holds.
std::string showChar(char c) {
    auto u = static_cast<unsigned char>(c);
    if (u > 0x20 && u < 0x7f) return std::string("'") + c + "'";
    char buf[8];
    std::snprintf(buf, sizeof buf, "\\x%02x", u);
    return buf;
}

// Numbers per repeat of a command. -1 marks a letter that is no command; the 0 of Z has to be
// handled before anything divides by the arity.
int arity(char cmd) {
    switch (cmd) {
    case 'M':
    case 'L':
        return 2;
    case 'H':
    case 'V':
        return 1;
    case 'C':
        return 6;
    case 'Q':
        return 4;
    case 'Z':
        return 0;
    default:
        return -1;
    }
}

} // namespace

// Each round of the main loop takes one command letter, gathers all numbers up to the next letter,
// checks their count and only then adds to the path. Any fault throws, so a caller gets a whole
// path or none.
Path parsePath(std::string_view d, const Where& w) {
    if (d.size() > kMaxPathChars)
        w.fail("path data longer than " + std::to_string(kMaxPathChars) + " characters");
    auto at = [](std::size_t i) { return " at character " + std::to_string(i + 1); };

    Path path;
    Point cur, start;
    bool open = false; // a subpath is being drawn; after Z the next draw restarts at `start`
    std::vector<double> nums;
    std::size_t i = 0;
    auto skip = [&] {
        while (i < d.size() && isSeparator(d[i]))
            ++i;
    };
    skip();
    if (i == d.size()) w.fail("empty path");
    while (i < d.size()) {
        char cmd = d[i];
        std::size_t cmdAt = i;
        if (!isLetter(cmd)) w.fail("expected a command, found " + showChar(cmd) + at(i));
        if (arity(cmd) < 0) {
            if (arity(static_cast<char>(cmd - 'a' + 'A')) >= 0 && cmd >= 'a')
                w.fail("relative command " + showChar(cmd) + at(i) +
                       ": only absolute M L H V C Q Z are supported");
            w.fail("unknown command " + showChar(cmd) + at(i) + " (expected M L H V C Q Z)");
        }
        if (path.empty() && cmd != 'M') w.fail("a path starts with M" + at(i));
        ++i;
        nums.clear();
        // A letter ends the list, but the `e` of an exponent is consumed by from_chars as part of
        // its number. Separators are optional where the next number is unambiguous: "10-5" reads
        // as 10 and -5.
        for (skip(); i < d.size() && !isLetter(d[i]); skip()) {
            std::size_t from = i;
            if (d[i] == '+') ++i; // from_chars takes '-' but not '+'
            // `body` is where the digits must begin. A '-' is skipped only when no '+' came before
            // it, so "+-5" is refused, as is "-inf", which from_chars alone would accept.
            std::size_t body = i < d.size() && d[i] == '-' && from == i ? i + 1 : i;
            if (body >= d.size() || !(isDigit(d[body]) || d[body] == '.'))
                w.fail("bad number" + at(from));
            double value = 0;
            auto [end, ec] = std::from_chars(d.data() + i, d.data() + d.size(), value);
            if (ec != std::errc() || !std::isfinite(value) || std::fabs(value) > kMaxCoord)
                w.fail("bad or out-of-range number" + at(from));
            i = static_cast<std::size_t>(end - d.data());
            nums.push_back(value);
        }
        int n = arity(cmd);
        if (n == 0) {
            if (!nums.empty()) w.fail("Z takes no numbers" + at(cmdAt));
            // Closing puts the current point back at the subpath's start, so "M 1 1 L 5 1 Z L 9 9"
            // draws its last line from 1,1.
            path.close();
            cur = start;
            open = false;
            continue;
        }
        if (nums.empty() || nums.size() % n != 0)
            w.fail(std::string(1, cmd) + at(cmdAt) + " takes " + std::to_string(n) +
                   (n == 1 ? " number" : " numbers") + " (or a multiple), got " +
                   std::to_string(nums.size()));
        for (std::size_t k = 0; k < nums.size(); k += n) {
            const double* v = &nums[k];
            // Only the first pair of an M moves; "M 0 0 10 0 10 10" is one move and two lines.
            if (cmd == 'M' && k == 0) {
                start = cur = {v[0], v[1]};
                path.moveTo(cur);
                open = true;
                continue;
            }
            if (!open) {
                path.moveTo(cur);
                open = true;
            }
            switch (cmd) {
            case 'M':
            case 'L':
                cur = {v[0], v[1]};
                break;
            case 'H':
                cur.x = v[0];
                break;
            case 'V':
                cur.y = v[0];
                break;
            case 'C':
                path.curveTo({v[0], v[1]}, {v[2], v[3]}, {v[4], v[5]});
                cur = {v[4], v[5]};
                continue;
            // From 0,0 with q = 3,3 and e = 6,0 the controls come out as 2,2 and 4,2. `cur` must
            // still hold the old end point here, so it is updated after the curve.
            case 'Q': { // the cubic with the same curve: controls 2/3 of the way to q
                Point q{v[0], v[1]}, e{v[2], v[3]};
                path.curveTo({cur.x + 2 * (q.x - cur.x) / 3, cur.y + 2 * (q.y - cur.y) / 3},
                             {e.x + 2 * (q.x - e.x) / 3, e.y + 2 * (q.y - e.y) / 3}, e);
                cur = e;
                continue;
            }
            }
            path.lineTo(cur);
        }
    }
    return path;
}

} // namespace rt::content
