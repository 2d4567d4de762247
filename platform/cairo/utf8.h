// UTF-8 cleaning for text handed to Cairo, which fails the whole context on a bad string.
#pragma once

#include <string>

/// `in` with every byte that does not start a well-formed UTF-8 sequence of a Unicode scalar
/// value Cairo accepts (no overlongs, surrogates, values above U+10FFFF or noncharacters)
/// replaced by U+FFFD. Well-formed text comes back unchanged.
std::string sanitizeUtf8(const std::string& in);
