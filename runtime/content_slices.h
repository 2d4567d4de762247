// A content file's text cut into smaller texts of the same form, so that a reader can take a
// large file a part at a time (the browser's page reads one part a task and keeps drawing).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace rt {

/// The text of one content file cut into parts: `{"classes":{...}}` texts, each with whole
/// class members in the order written and at most about `maxBytes` long (a class longer than
/// that is a part alone), and `{"sounds":...}` when the file has sounds. Loading the parts one
/// after the other (loadContentText, same file name) loads what the whole text does. nullopt
/// when the text is not plainly one object of "classes" and "sounds" members, each given once,
/// with "classes" an object: such a text is loaded whole, and its fault named as it is.
std::optional<std::vector<std::string>> sliceContent(const std::string& text, std::size_t maxBytes);

} // namespace rt
