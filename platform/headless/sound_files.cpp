/*
 * Renders the library's sounds one by one to samples, packs them as WAV bytes in memory and writes
 * each to its own file. The header's numbers follow from one format, 16-bit mono, so a change of
 * sample width or channels must reach the header and the sample loop together.
 */
#include "platform/headless/sound_files.h"

#include "runtime/message_line.h"
#include "runtime/sound_synth.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>

namespace fs = std::filesystem;

namespace {

// Low byte first, as WAV wants: 0x1234 goes out as 34 12.
void put16(std::vector<unsigned char>& out, unsigned v) {
    out.push_back(v & 0xff);
    out.push_back((v >> 8) & 0xff);
}

void put32(std::vector<unsigned char>& out, unsigned long v) {
    put16(out, v & 0xffff);
    put16(out, (v >> 16) & 0xffff);
}

// The array type takes exactly four letters and the closing zero, which is not written.
void tag(std::vector<unsigned char>& out, const char (&t)[5]) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<unsigned char>(t[i]));
}

} // namespace

std::vector<unsigned char> wavBytes(const std::vector<float>& samples, int rate) {
    const unsigned long data = samples.size() * 2;
    std::vector<unsigned char> out;
    out.reserve(44 + data);
    tag(out, "RIFF");
    // Counts everything after this field: 44 header bytes less the first 8, plus the data; 100
    // samples give 36 + 200 = 236.
    put32(out, 36 + data);
    tag(out, "WAVE");
    tag(out, "fmt ");
    put32(out, 16);
    put16(out, 1); // PCM
    put16(out, 1); // mono
    put32(out, static_cast<unsigned long>(rate));
    put32(out, static_cast<unsigned long>(rate) * 2);
    put16(out, 2);
    put16(out, 16);
    tag(out, "data");
    put32(out, data);
    for (float s : samples) {
        // Scaled by 32767 on both sides, so full swing down is -32767; 0.5 gives 16383.5, rounded
        // to 16384. The mask below keeps the low 16 bits of a negative value, so -32767 goes out
        // as 0x8001.
        long v = std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f);
        put16(out, static_cast<unsigned>(v) & 0xffff);
    }
    return out;
}

int writeSoundFiles(const rt::Library& lib, const std::string& dir) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec || !fs::is_directory(dir, ec)) {
        std::cerr << rt::printable(dir + ": cannot create the folder") << '\n';
        return 2;
    }
    if (lib.sounds().empty()) std::cerr << "sounds: the content defines no sound\n";
    for (const auto& [name, def] : lib.sounds()) {
        std::string file = name;
        std::replace(file.begin(), file.end(), '/', '_');
        std::replace(file.begin(), file.end(), '\\', '_');
        std::string path = (fs::path(dir) / (file + ".wav")).string();
        std::vector<float> samples = rt::renderSound(def, rt::kSoundRate);
        std::vector<unsigned char> bytes = wavBytes(samples, rt::kSoundRate);
        std::ofstream f(path, std::ios::binary);
        f.write(reinterpret_cast<const char*>(bytes.data()),
                static_cast<std::streamsize>(bytes.size()));
        if (!f) {
            std::cerr << rt::printable(path + ": cannot write the file") << '\n';
            return 2;
        }
        // Taken before clipping, so a peak above 1 tells of samples cut off in the file.
        float peak = 0;
        for (float s : samples)
            peak = std::max(peak, std::abs(s));
        char line[64];
        std::snprintf(line, sizeof line, " %.3f s peak %.2f%s",
                      double(samples.size()) / rt::kSoundRate, double(peak),
                      def.loop ? " loop" : "");
        std::cout << rt::printable(path, rt::kMaxPathLine) << line << std::endl;
    }
    return 0;
}
