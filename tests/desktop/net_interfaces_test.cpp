// Merging the system's per-address interface entries into one active flag per name.
#include "platform/desktop/net_interfaces.h"

#include <gtest/gtest.h>

#include <net/if.h>

namespace {

using Entries = std::vector<std::pair<std::string, unsigned>>;

constexpr unsigned kUpRunning = IFF_UP | IFF_RUNNING;
constexpr unsigned kLoop = IFF_UP | IFF_RUNNING | IFF_LOOPBACK;

std::string describe(const std::vector<rt::NetInterface>& list) {
    std::string s;
    for (const auto& n : list)
        s += n.name + (n.active ? "+ " : "- ");
    return s;
}

TEST(NetInterfaces, ActiveMeansUpRunningAndNotLoopback) {
    struct Case {
        const char* what;
        Entries in;
        std::string out; ///< name and + (active) or - per interface, in first-seen order
    } cases[] = {
        {"nothing listed", {}, ""},
        {"loopback only", {{"lo", kLoop}}, "lo- "},
        {"up but no carrier", {{"lo", kLoop}, {"eth0", IFF_UP}}, "lo- eth0- "},
        {"running but down", {{"eth0", IFF_RUNNING}}, "eth0- "},
        {"wireless up and running after lo", {{"lo", kLoop}, {"wlan0", kUpRunning}}, "lo- wlan0+ "},
        {"two families, one name",
         {{"lo", kLoop}, {"eth0", kUpRunning}, {"lo", kLoop}, {"eth0", kUpRunning}},
         "lo- eth0+ "},
        // An interface that lost its address in one family but not the other is still active.
        {"families disagree",
         {{"eth0", IFF_UP}, {"wlan0", kUpRunning}, {"eth0", kUpRunning}},
         "eth0+ wlan0+ "},
        {"active entry first, idle later", {{"eth0", kUpRunning}, {"eth0", 0}}, "eth0+ "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(describe(interfacesFromFlags(c.in)), c.out) << c.what;
}

TEST(NetInterfaces, TheSystemListHasNoDuplicateNames) {
    auto list = systemInterfaces();
    ASSERT_TRUE(list.has_value()); // getifaddrs works wherever the tests run
    for (std::size_t i = 0; i < list->size(); ++i)
        for (std::size_t j = i + 1; j < list->size(); ++j)
            EXPECT_NE((*list)[i].name, (*list)[j].name);
    for (const auto& n : *list)
        if (n.name == "lo") {
            EXPECT_FALSE(n.active);
        }
}

} // namespace
