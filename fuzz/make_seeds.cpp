// make_seeds CONTENT_DIR OUT_DIR: one small, self-contained content file per clip class of the
// library (the class, every class it places, directly or deeper, and the sounds they name), as
// the content fuzzer's seed corpus. Files over 64 KiB are left out: the fuzzer mutates small
// inputs far faster.
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

void placedClasses(const json& cls, std::set<std::string>& out, std::set<std::string>& sounds) {
    if (cls.contains("tapSound")) sounds.insert(cls["tapSound"].get<std::string>());
    if (!cls.contains("layers")) return;
    for (const auto& layer : cls["layers"])
        for (const auto& key : layer.value("keys", json::array())) {
            if (key.contains("sound")) sounds.insert(key["sound"].get<std::string>());
            if (key.contains("instance")) out.insert(key["instance"]["class"].get<std::string>());
        }
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: make_seeds CONTENT_DIR OUT_DIR\n";
        return 2;
    }
    fs::path root(argv[1]), out(argv[2]);
    json classes = json::object(), sounds = json::object();
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        if (e.path().extension() != ".json" || e.path().filename() == "settings.json") continue;
        std::ifstream in(e.path());
        json doc = json::parse(in);
        // value() returns a copy: it is kept here, since items() only refers to it.
        const json fileClasses = doc.value("classes", json::object());
        const json fileSounds = doc.value("sounds", json::object());
        for (const auto& [k, v] : fileClasses.items())
            classes[k] = v;
        for (const auto& [k, v] : fileSounds.items())
            sounds[k] = v;
    }
    fs::create_directories(out);
    int written = 0;
    for (auto& [name, cls] : classes.items()) {
        std::set<std::string> todo = {name}, done, named;
        while (!todo.empty()) {
            std::string c = *todo.begin();
            todo.erase(todo.begin());
            if (!done.insert(c).second || !classes.contains(c)) continue;
            std::set<std::string> more;
            placedClasses(classes[c], more, named);
            for (const auto& m : more)
                if (!done.count(m)) todo.insert(m);
        }
        json doc = {{"classes", json::object()}};
        for (const auto& c : done)
            if (classes.contains(c)) doc["classes"][c] = classes[c];
        if (!named.empty()) {
            doc["sounds"] = json::object();
            for (const auto& s : named)
                if (sounds.contains(s)) doc["sounds"][s] = sounds[s];
        }
        std::string text = doc.dump(1);
        if (text.size() > 65536) continue;
        std::string file = name;
        for (char& ch : file)
            if (ch == '/' || ch == '\\' || ch == '@') ch = '_';
        std::ofstream(out / ("class-" + file + ".json")) << text;
        ++written;
    }
    std::cout << "make_seeds: " << written << " seeds in " << out.string() << "\n";
    return 0;
}
