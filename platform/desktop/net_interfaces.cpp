/*
 * Asks the system for its per-address entries, reduces them to names and flags, and folds those
 * into one record per interface name. The folding takes plain pairs, so it needs no system call.
 */
#include "platform/desktop/net_interfaces.h"

#include <ifaddrs.h>
#include <net/if.h>

#include <algorithm>

std::vector<rt::NetInterface>
interfacesFromFlags(const std::vector<std::pair<std::string, unsigned>>& entries) {
    std::vector<rt::NetInterface> out;
    // Plain references, not a structured binding: the lambda below captures the name, and
    // clang before 16 cannot capture a binding.
    for (const auto& entry : entries) {
        const std::string& name = entry.first;
        const unsigned flags = entry.second;
        const bool active = (flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK);
        auto it = std::find_if(out.begin(), out.end(),
                               [&](const rt::NetInterface& n) { return n.name == name; });
        // A later entry can switch a name on but not off: up and running, then down, still leaves
        // the interface active.
        if (it == out.end())
            out.push_back({name, active});
        else
            it->active = it->active || active;
    }
    return out;
}

std::optional<std::vector<rt::NetInterface>> systemInterfaces() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return std::nullopt;
    // emplace_back copies each name into a string, because freeifaddrs releases the memory the
    // names point into.
    std::vector<std::pair<std::string, unsigned>> entries;
    for (ifaddrs* p = list; p; p = p->ifa_next)
        if (p->ifa_name) entries.emplace_back(p->ifa_name, p->ifa_flags);
    freeifaddrs(list);
    return interfacesFromFlags(entries);
}
