// The window's icon: the title art's square, as the desktop's icon files show it.
#pragma once

#include "runtime/host.h"
#include "runtime/library.h"

#include <cstdint>
#include <vector>

/// `size` x `size` opaque ARGB8888 pixels, top row first; empty when the library has no title
/// art (another clip library) or Cairo failed.
std::vector<std::uint32_t> drawWindowIcon(const rt::Library& lib, rt::Host& host, int size);
