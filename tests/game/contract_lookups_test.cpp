// The contract against the code on one side and the load-time check on the other: every child
// the game's code finds by name while the play scripts run is declared in game/contract.cpp,
// and every declared name, renamed in the shipped library, makes the game refuse the library.
#include "bench/game_session.h"
#include "game/contract.h"

#include "runtime/clip_internals.h"
#include "runtime/library.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using game::contract::ClassNeeds;
using game::contract::FrameRef;
using ClassAndName = std::pair<std::string, std::string>;

const bench::GameContent& shippedGame(const std::string& script) {
    static std::map<std::string, std::unique_ptr<bench::GameContent>> all;
    auto& c = all[script];
    if (!c) c = std::make_unique<bench::GameContent>(TV_CONTENT_DIR, TV_SETTINGS_FILE, script);
    return *c;
}
const rt::Library& shipped() {
    return shippedGame(TV_CONTENT_DIR "/../tests/play/walkthrough.play").lib;
}

/// The classes that `cls` places under `name`, on any frame.
std::set<std::string> placedAs(const rt::ClipClass& cls, const std::string& name) {
    std::set<std::string> out;
    for (const rt::Layer& l : cls.layers)
        for (const rt::Keyframe& k : l.keys)
            if (k.instance && k.instance->name == name) out.insert(k.instance->className);
    return out;
}

std::vector<std::string> split(const std::string& path) {
    std::vector<std::string> names;
    std::size_t from = 0;
    for (std::size_t dot; (dot = path.find('.', from)) != std::string::npos; from = dot + 1)
        names.push_back(path.substr(from, dot - from));
    names.push_back(path.substr(from));
    return names;
}

/// Every (class looked into, name) that the declarations give, each chain followed through
/// the classes the library places along it.
std::set<ClassAndName> declaredLookups(const rt::Library& lib) {
    std::set<ClassAndName> out;
    for (const ClassNeeds& needs : game::contract::classNeeds())
        for (const auto& kid : needs.children) {
            std::set<std::string> at = {needs.className};
            for (const std::string& name : split(kid.path)) {
                std::set<std::string> next;
                for (const std::string& cls : at) {
                    out.insert({cls, name});
                    if (const rt::ClipClass* c = lib.find(cls)) next.merge(placedAs(*c, name));
                }
                at = std::move(next);
            }
        }
    return out;
}

std::set<ClassAndName>* g_seen = nullptr;

TEST(ContractLookups, EveryChildTheCodeFindsAlongThePlayScriptsIsDeclared) {
    std::vector<std::string> scripts;
    // Each from the launch; the chapters are the walkthrough's parts.
    for (const auto& e : std::filesystem::directory_iterator(TV_CONTENT_DIR "/../tests/play"))
        if (e.path().extension() == ".play") scripts.push_back(e.path().string());
    ASSERT_GT(scripts.size(), 15u);
    std::set<ClassAndName> seen;
    g_seen = &seen;
    rt::ClipInternals::lookupWatch = [](const rt::Clip& parent, std::string_view name, bool found) {
        if (found) g_seen->insert({parent.clipClass().name, std::string(name)});
    };
    const bench::GameContent& game = shippedGame(TV_CONTENT_DIR "/../tests/play/walkthrough.play");
    std::ostringstream said; // the runs' lines, shown when one fails
    std::streambuf* out = std::cout.rdbuf(said.rdbuf());
    for (const std::string& script : scripts) {
        HeadlessHost host;
        if (bench::readText(script).rfind("# args --arch ARM", 0) == 0) host.architecture = "ARM";
        rt::Stage stage(game.lib, game.factory, host);
        stage.setRoot(game::kRootClass);
        launchHeadless(stage);
        game::GameExpectations expectations(stage);
        game::VideoCommands video(stage);
        said.str("");
        if (runScriptFile(stage, host, script, "", false, {&expectations}, {&video}) != 0)
            ADD_FAILURE() << script << ": " << said.str();
    }
    std::cout.rdbuf(out);
    rt::ClipInternals::lookupWatch = nullptr;
    const std::set<ClassAndName> declared = declaredLookups(shipped());
    for (const auto& [cls, name] : seen)
        if (!declared.count({cls, name}))
            ADD_FAILURE() << "the code finds " << name << " in " << cls
                          << ", and the contract does not declare it";
    EXPECT_GT(seen.size(), 100u);
}

/// The shipped library with every instance that `cls` places under `name` renamed.
rt::Library renamed(const rt::Library& lib, const std::string& cls, const std::string& name) {
    rt::Library out;
    for (const auto& [n, c] : lib.classes()) {
        rt::ClipClass copy = *c;
        if (n == cls)
            for (rt::Layer& l : copy.layers)
                for (rt::Keyframe& k : l.keys)
                    if (k.instance && k.instance->name == name) k.instance->name += "_renamed";
        out.add(std::move(copy));
    }
    for (const auto& [n, s] : lib.sounds())
        out.addSound(s);
    return out;
}

TEST(ContractLookups, EveryDeclaredChildRenamedIsRefusedAtLoad) {
    const rt::Library& lib = shipped();
    ASSERT_EQ(game::contract::refusal(lib), std::nullopt);
    std::set<ClassAndName> tried;
    for (const ClassAndName& lookup : declaredLookups(lib)) {
        const rt::ClipClass* c = lib.find(lookup.first);
        if (!c || placedAs(*c, lookup.second).empty()) continue; // a problem line of its own
        if (!tried.insert(lookup).second) continue;
        EXPECT_NE(game::contract::refusal(renamed(lib, lookup.first, lookup.second)), std::nullopt)
            << lookup.second << " renamed in " << lookup.first << " passes the contract";
    }
    EXPECT_GT(tried.size(), 300u);
}

} // namespace
