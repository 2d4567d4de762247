// The settings file named by --settings. Until the settings loader reads and checks its
// keys, the app only makes sure the file is there and holds JSON.
#pragma once

#include <string>

/// Empty when `path` is a readable JSON file; else one line naming the path and the fault.
std::string checkSettingsFile(const std::string& path);
