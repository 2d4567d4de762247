// Messages that carry bytes from outside (file names, command-line values, content and script
// text) made safe to print as one line of a terminal, and bounded.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace rt {

constexpr std::size_t kMaxMessage = 400; ///< bytes of a content or settings message
constexpr std::size_t kMaxPathLine =
    4200; ///< bytes of a line naming a file written (a path and a few words)

/// `s` with every byte that a terminal would not show as a character escaped as \xNN: the
/// C0 controls (newline, ESC and NUL among them), DEL, the C1 controls (U+0080..U+009F, each of
/// their two bytes), and every byte that is not part of valid UTF-8. Printable UTF-8 stays as
/// it is. When that is longer than `maxBytes` (at least 3), it is cut at a character or escape
/// and ends in "...", the whole at most `maxBytes` bytes. Printing it again changes nothing.
std::string printable(std::string_view s, std::size_t maxBytes);

/// The length of the valid UTF-8 sequence that starts s[at] (1 to 4), or 0 when the byte there
/// starts none (a stray continuation byte, an overlong form, a surrogate, past U+10FFFF, or a
/// sequence cut short).
std::size_t utf8Length(std::string_view s, std::size_t at);

/// printable() at the length of a content or settings message.
inline std::string printable(std::string_view s) {
    return printable(s, kMaxMessage);
}

} // namespace rt
