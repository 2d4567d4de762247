// Play-script text -> commands: lines, comments, words and quoting. What the words of each verb
// must look like is in script_args.cpp.
#include "script.h"
#include "script_internal.h"

#include "json_text.h"

#include <algorithm>
#include <cstdio>

namespace rt::script {

namespace {

/// Script errors hold words of the script: control bytes are escaped and a long line is cut.
[[noreturn]] void fail(const std::string& message) {
    throw ScriptError(printable(message, kMaxLine));
}

// '\n' is absent because parse() cuts the text there. '\r' counts, so CRLF line ends leave nothing
// on the last word.
bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

/// The words of one line. '#' outside quotes ends the line; a quoted word runs from '"' to the
/// next unescaped '"' and must stand alone (a space, '#' or the end after it).
std::vector<std::string> splitLine(const std::string& line) {
    std::vector<std::string> words;
    size_t i = 0, n = line.size();
    while (true) {
        while (i < n && isSpace(line[i]))
            ++i;
        if (i == n || line[i] == '#') break;
        std::string w;
        if (line[i] == '"') {
            ++i;
            bool closed = false;
            while (i < n) {
                char c = line[i];
                if (c == '"') {
                    closed = true;
                    ++i;
                    break;
                }
                if (c == '\\') {
                    // A backslash at the very end of the line has no partner and falls through to
                    // the error.
                    if (i + 1 < n && (line[i + 1] == '"' || line[i + 1] == '\\')) {
                        w += line[i + 1];
                        i += 2;
                        continue;
                    }
                    throw std::invalid_argument(
                        "unknown escape in a quoted word (only \\\" and \\\\ are escapes)");
                }
                w += c;
                ++i;
            }
            if (!closed) throw std::invalid_argument("a quoted word has no closing quote");
            if (i < n && !isSpace(line[i]) && line[i] != '#')
                throw std::invalid_argument("a space must follow a quoted word's closing quote");
        } else {
            // '#' ends an unquoted word even without a space before it: `tap a#b` gives `tap` and
            // `a`, then the next pass stops at the '#'. A backslash is an ordinary character here.
            while (i < n && !isSpace(line[i]) && line[i] != '#') {
                if (line[i] == '"')
                    throw std::invalid_argument("a quote inside a word (quote the whole word)");
                w += line[i++];
            }
        }
        // Reached for `""` too, so an empty quoted word still counts as an argument.
        words.push_back(std::move(w));
    }
    return words;
}

/// A line is text: no control byte but the spaces above (an ESC would reach the terminal in a
/// message, a NUL would cut one short).
void checkText(const std::string& line) {
    // Invisible in a message, it would read as a word's first letter ("unknown command 'wait'").
    if (std::size_t bom = line.find("\xEF\xBB\xBF"); bom != std::string::npos)
        throw std::invalid_argument("a byte-order mark (U+FEFF) at column " +
                                    std::to_string(bom + 1) +
                                    " (only the file's first bytes may hold one)");
    for (size_t i = 0; i < line.size(); ++i) {
        // Without the cast, a UTF-8 byte of 0x80 or more would be negative where char is signed,
        // and would pass for a control byte.
        auto c = static_cast<unsigned char>(line[i]);
        if ((c < 0x20 && c != '\t' && !isSpace(line[i])) || c == 0x7f) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            throw std::invalid_argument("a control byte " + std::string(hex) + " at column " +
                                        std::to_string(i + 1) + " (a play script is text)");
        }
    }
}

// An empty word would vanish when the line is split again. A backslash alone needs no quotes,
// since splitLine() keeps it as it is outside them.
bool needsQuotes(const std::string& w) {
    if (w.empty()) return true;
    return std::any_of(w.begin(), w.end(),
                       [](char c) { return isSpace(c) || c == '#' || c == '"'; });
}

} // namespace

// Undoes what splitLine() does to a quoted word: a"b becomes "a\"b".
std::string detail::quoted(const std::string& word) {
    std::string s = "\"";
    for (char c : word) {
        if (c == '"' || c == '\\') s += '\\';
        s += c;
    }
    return s + "\"";
}

// Splitting the result gives back the words splitLine() produced. The empty() test is enough to
// place the spaces, since even an empty word adds its two quotes.
std::string joinWords(const std::vector<std::string>& words) {
    std::string s;
    for (const auto& w : words) {
        if (!s.empty()) s += ' ';
        s += needsQuotes(w) ? detail::quoted(w) : w;
    }
    return s;
}

namespace {

// Also what stops a file that includes itself: an include met at depth 8 fails before its file is
// read.
constexpr int kMaxIncludeDepth = 8;
// Depth alone doesn't bound the work: ten includes per file over eight levels would already mean
// 10^8 reads at the deepest one.
constexpr std::size_t kMaxIncludedFiles = 10000;
constexpr std::size_t kMaxExpandedCommands = 1000000;

// Walks the script depth first and puts an included file's commands where its `include` stood, so
// `out` is in running order. `out` and `filesRead` are shared by all levels, which makes their
// limits hold for the whole expansion, not per file.
void expandInto(std::vector<Command>& out, std::size_t& filesRead, const Script& script, int depth,
                const Callback<std::string(const std::string&)>& read,
                const std::vector<std::string>& extraVerbs) {
    for (const Command& cmd : script.commands) {
        auto whereIs = [&] {
            return (cmd.file.empty() ? script.file : cmd.file) + ":" + std::to_string(cmd.line);
        };
        if (cmd.verb != "include") {
            if (out.size() >= kMaxExpandedCommands)
                fail(whereIs() + ": the script and its includes make more than " +
                     std::to_string(kMaxExpandedCommands) + " commands");
            out.push_back(cmd);
            // Commands of several files end up in one list, so each must carry its own file for
            // later messages. parse() sets only the line.
            if (out.back().file.empty()) out.back().file = script.file;
            continue;
        }
        std::string where = whereIs();
        if (depth >= kMaxIncludeDepth)
            fail(where + ": includes nest deeper than " + std::to_string(kMaxIncludeDepth));
        if (++filesRead > kMaxIncludedFiles)
            fail(where + ": includes read more than " + std::to_string(kMaxIncludedFiles) +
                 " files");
        // A relative path starts from the directory of the including file, not of the top script:
        // `c.txt` included by `a/b/main.txt` is read as `a/b/c.txt`.
        std::string dir = script.file;
        size_t slash = dir.find_last_of('/');
        dir = slash == std::string::npos ? "" : dir.substr(0, slash + 1);
        std::string path =
            !cmd.args[0].empty() && cmd.args[0][0] == '/' ? cmd.args[0] : dir + cmd.args[0];
        std::string text;
        try {
            text = read(path);
        } catch (const std::exception& e) {
            fail(where + ": include " + cmd.args[0] + ": " + e.what());
        }
        // Outside the try block, so a fault in the included text keeps its own FILE:LINE instead
        // of being wrapped in that of the include.
        expandInto(out, filesRead, parse(text, path, extraVerbs), depth + 1, read, extraVerbs);
    }
}

} // namespace

// Expands into a separate list and moves it in at the end, so a failure leaves the script's
// commands as they were.
void expandIncludes(Script& script, const Callback<std::string(const std::string&)>& read,
                    const std::vector<std::string>& extraVerbs) {
    std::vector<Command> out;
    std::size_t filesRead = 0;
    expandInto(out, filesRead, script, 0, read, extraVerbs);
    script.commands = std::move(out);
}

Script parse(const std::string& text, const std::string& file,
             const std::vector<std::string>& extraVerbs) {
    Script script;
    script.file = file;
    if (text.size() > kMaxScriptBytes)
        fail(file + ": holds " + std::to_string(text.size()) + " bytes, more than the " +
             std::to_string(kMaxScriptBytes) + " allowed");
    size_t start = 0;
    // A byte-order mark some editors write is no part of the first line.
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) start = 3;
    // `<=` lets a last line without '\n' through and ends the loop once start has passed the end.
    // For "a\nb" start goes 0, 2, 4 with a size of 3. Text that ends in '\n' gives one more empty
    // line, which is skipped.
    for (int lineNo = 1; start <= text.size(); ++lineNo) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        try {
            checkText(line);
            std::vector<std::string> words = splitLine(line);
            if (words.empty()) continue;
            Command cmd;
            cmd.line = lineNo;
            cmd.verb = words.front();
            cmd.args.assign(words.begin() + 1, words.end());
            // Arguments of generic verbs are checked now, before anything runs. For an extra verb
            // only the name is checked here; its provider judges the arguments when it runs.
            if (detail::isGenericVerb(cmd.verb))
                detail::checkArgs(cmd.verb, cmd.args);
            else if (std::find(extraVerbs.begin(), extraVerbs.end(), cmd.verb) == extraVerbs.end())
                throw std::invalid_argument("unknown command '" + cmd.verb + "'");
            script.commands.push_back(std::move(cmd));
        } catch (const std::invalid_argument& e) {
            fail(file + ":" + std::to_string(lineNo) + ": " + e.what());
        }
    }
    return script;
}

} // namespace rt::script
