// Runs std::from_chars(double) of the web build (platform/web/compat/charconv_float.h, forced
// in by cmake/web.cmake) over each argument and prints one JSON line per argument and
// format: {"in", "fmt", "ec", "used", "value"}. web/tests/charconv.test.mjs judges the lines.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>
#include <system_error>

namespace {

std::string jsonString(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        if (static_cast<unsigned char>(c) < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
            continue;
        }
        out += c;
    }
    return out + "\"";
}

const char* errcName(std::errc ec) {
    if (ec == std::errc()) return "ok";
    if (ec == std::errc::invalid_argument) return "invalid";
    if (ec == std::errc::result_out_of_range) return "range";
    return "other";
}

} // namespace

int main(int argc, char** argv) {
    const std::pair<const char*, std::chars_format> formats[] = {
        {"general", std::chars_format::general},
        {"fixed", std::chars_format::fixed},
        {"scientific", std::chars_format::scientific},
        {"hex", std::chars_format::hex},
    };
    for (int i = 1; i < argc; ++i) {
        const std::string in = argv[i];
        for (const auto& [name, fmt] : formats) {
            double value = 12345.0; // left alone unless the parse succeeds
            auto [end, ec] = std::from_chars(in.data(), in.data() + in.size(), value, fmt);
            // %.17g round-trips a double; JSON has no inf or nan, so those go as strings.
            char num[40];
            if (std::isnan(value))
                std::snprintf(num, sizeof num, "\"nan\"");
            else if (std::isinf(value))
                std::snprintf(num, sizeof num, value > 0 ? "\"inf\"" : "\"-inf\"");
            else
                std::snprintf(num, sizeof num, "%.17g", value);
            std::printf("{\"in\":%s,\"fmt\":\"%s\",\"ec\":\"%s\",\"used\":%d,\"value\":%s,"
                        "\"negzero\":%s}\n",
                        jsonString(in).c_str(), name, errcName(ec), int(end - in.data()), num,
                        value == 0 && std::signbit(value) ? "true" : "false");
        }
    }
    return 0;
}
