// `tollivar --sounds DIR`: every sound of the content rendered to a WAV file, for listening to
// and measuring (sox, an editor) what the synthesiser makes of a recipe.
#pragma once

#include "runtime/library.h"

#include <string>
#include <vector>

/// 16-bit PCM mono WAV bytes of samples in -1..1 (beyond is clipped) at `rate` Hz.
std::vector<unsigned char> wavBytes(const std::vector<float>& samples, int rate);

/// Writes DIR/<sound>.wav for every sound of the library at rt::kSoundRate (DIR is created),
/// printing one line per file: its path, length in seconds and peak level. Returns 0, or 2 when
/// DIR or a file cannot be written (the reason goes to standard error).
int writeSoundFiles(const rt::Library& lib, const std::string& dir);
