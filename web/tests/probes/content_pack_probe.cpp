// Reads a content pack (tools/pack-content.mjs) with the web build's reader and holds each
// file against its text in TEXT_DIR: prints one JSON line per file, {"file", "plain", "read",
// "parts", "partsRead"}: whether the packed document equals the text's as the JSON reader
// builds it (every value, printed, so that 2 and 2.0 differ), read plainly and through the
// content loader's filter, and whether the parts (rt::PackedContent::slices) hold, between
// them, what the whole does. A pack that cannot be read prints {"error": MESSAGE} alone.
// web/tests/content-pack.test.mjs judges the lines. Usage: content_pack_probe.js PACK TEXT_DIR
#include "runtime/content_pack.h"
#include "runtime/content_reader.h"
#include "runtime/library.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

namespace {

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

const char* yes(bool b) {
    return b ? "true" : "false";
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: content_pack_probe PACK TEXT_DIR\n");
        return 2;
    }
    try {
        const rt::ContentPack pack(slurp(argv[1]), argv[1]);
        for (std::size_t i = 0; i < pack.paths().size(); ++i) {
            const std::string& rel = pack.paths()[i];
            const std::string text = slurp(std::string(argv[2]) + "/" + rel);
            const rt::PackedContent file = pack.file(i, rel);
            const rt::PackedContent::Part whole = rt::PackedContent::whole();
            const rt::Json plainText = rt::parseJson(text, rel);
            const rt::Json plainPacked =
                rt::buildJson([&](rt::JsonEvents& e) { return file.read(whole, e); }, rel);
            const rt::Json readText = rt::content::parseJson(text, rel);
            const rt::Json readPacked = rt::content::parsePacked(file, whole);
            // The parts, merged member by member, against the whole.
            rt::Json merged = rt::Json::object();
            std::size_t count = 0;
            if (auto parts = file.slices(4096)) {
                count = parts->size();
                for (const auto& part : *parts) {
                    const rt::Json doc = rt::content::parsePacked(file, part);
                    for (const auto& [key, value] : doc.items()) {
                        if (key == "classes" && merged.contains("classes"))
                            merged[key].update(value);
                        else
                            merged[key] = value;
                    }
                }
            }
            std::cout << "{\"file\": \"" << rel
                      << "\", \"plain\": " << yes(plainText.dump() == plainPacked.dump())
                      << ", \"read\": " << yes(readText.dump() == readPacked.dump())
                      << ", \"parts\": " << count << ", \"partsRead\": "
                      << yes(count == 0 || merged.dump() == readPacked.dump()) << "}\n";
        }
    } catch (const std::exception& e) {
        std::cout << rt::Json{{"error", e.what()}}.dump() << "\n";
    }
    return 0;
}
