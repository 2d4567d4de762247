// The bodies of the fuzz targets, shared by the libFuzzer executables (fuzz/*_fuzz.cpp, built
// with clang by tools/fuzz.sh) and the regression test that replays the inputs kept in
// fuzz/regressions/ (tests/fuzz/fuzz_regression_test.cpp, built with the rest).
//
// Each takes any bytes. Bad input must end in the module's own error (ContentError,
// SettingsError, ScriptError, the SVG reader's ImportError) and nothing else: any other exception,
// a crash, a hang or a sanitizer report is a fault.
#pragma once

#include <cstddef>
#include <cstdint>

namespace fuzz {

/// The bytes as one content file: loadContentText and checkLibrary; when they pass, every
/// class as the root of a stage, plain and with the game's classes, a few frames advanced and
/// drawn to a painter that draws nothing.
void content(const std::uint8_t* data, std::size_t size);

/// The bytes as a settings file: parseSettings, then resolveSite of what it read.
void settings(const std::uint8_t* data, std::size_t size);

/// The bytes as play scripts: parse, then expandIncludes. A line "#--" splits the bytes into
/// files 0.play, 1.play, ... that `include N.play` reads, so includes nest and repeat.
void script(const std::uint8_t* data, std::size_t size);

/// The bytes as an SVG file brought back into a frame (fuzz/svg_target.cpp): readSvg; when it
/// reads, applyFrame onto a small content file (shapes on one layer, a tweened child on
/// another), whose new text must be well-formed JSON, then the loader on it. The bytes also go
/// to the path-data, transform, number-list and colour parsers as attribute text. Bad input
/// ends in svg::ImportError, svg::SyntaxError or rt::ContentError.
void svg(const std::uint8_t* data, std::size_t size);

/// The bytes as the page's content pack, with its length and hash written over bytes 5 to 12 so
/// that the body is read (a copy that fails them is refused before anything of it is read):
/// every file read whole and in its slices into a library, then checkLibrary. Bad input ends in
/// rt::ContentError.
void pack(const std::uint8_t* data, std::size_t size);

} // namespace fuzz
