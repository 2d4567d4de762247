// The network interface list from the system's per-address entries.
#pragma once

#include "runtime/host.h"

#include <string>
#include <utility>
#include <vector>

/// One interface per name, in order of first appearance, from (name, IFF_* flags) entries; the
/// system lists an interface once per address family. An interface is active when any of its
/// entries is up, running and not loopback.
std::vector<rt::NetInterface>
interfacesFromFlags(const std::vector<std::pair<std::string, unsigned>>& entries);

/// The system's interfaces (getifaddrs), or nothing when it cannot list them.
std::optional<std::vector<rt::NetInterface>> systemInterfaces();
