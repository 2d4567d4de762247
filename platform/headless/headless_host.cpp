/*
 * Answers for a machine with one fake interface and keeps the debug lines it is given.
 */
#include "platform/headless/headless_host.h"

#include <iostream>

std::optional<std::vector<rt::NetInterface>> HeadlessHost::networkInterfaces() {
    return std::vector<rt::NetInterface>{{"wlan0", networkActive_}};
}

void HeadlessHost::debug(const std::string& line) {
    lines_.push_back(line);
    if (verbose) std::cerr << line << '\n';
}

bool HeadlessHost::setNetwork(bool active) {
    // Compared before the assignment, which would hide the change.
    bool changed = active != networkActive_;
    networkActive_ = active;
    return changed;
}
