/*
 * Tests that the file is there, then that it opens, then its JSON, and returns the first fault as
 * text; the parsed content is dropped.
 */
#include "app/settings_file.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

std::string checkSettingsFile(const std::string& path) {
    // With an error code, a failed lookup counts as no file instead of throwing.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return path + ": no such settings file";
    std::ifstream in(path, std::ios::binary);
    if (!in) return path + ": cannot read the settings file";
    try {
        if (!nlohmann::json::parse(in).is_object())
            return path + ": the settings file must hold one JSON object";
    } catch (const nlohmann::json::parse_error& e) {
        return path + ": not valid JSON: " + e.what();
    }
    return "";
}
