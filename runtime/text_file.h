// Reading a whole text file whose size is bounded before any of it is read: the content files,
// the settings file, play scripts.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace rt {

/// The text of the regular file at `path`, of at most `maxBytes` bytes. Anything else is
/// refused before it is opened (a folder, a FIFO, a device such as /dev/zero, a file too
/// large): the empty optional, with `why` set to a short reason ("is a folder", "holds 20
/// bytes, more than the 16 allowed", ...).
std::optional<std::string> readTextFile(const std::string& path, std::size_t maxBytes,
                                        std::string& why);

} // namespace rt
