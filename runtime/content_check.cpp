// Checks across classes and files: placed classes exist, keyframe tweens pair up, the sounds
// that keyframes and classes name are defined, and class placements neither cycle nor nest
// deeper than the player can build.
#include "content_reader.h"

#include <map>

namespace rt {

using namespace content;

namespace {

// The checks run on built classes, not on JSON, so the place for a message is rebuilt from
// indexes: layer 0, key 2 gives layers[0], then keys[2], inside the class. Callers append the
// field at fault.
Where keyWhere(const ClipClass& c, std::size_t layer, std::size_t key) {
    return ((Where(c.file).inClass(c.name) / "layers")[layer] / "keys")[key];
}

std::string layerName(const Layer& l) {
    return l.name.empty() ? std::string("(unnamed)") : quote(l.name);
}

// The caller must have seen that the keyframe has an instance, as it is dereferenced here without
// a test. Each step also relies on the fail() before it not returning.
void checkTween(const ClipClass& c, std::size_t li, std::size_t ki) {
    const Layer& l = c.layers[li];
    const Keyframe& k = l.keys[ki];
    const Placement& p = *k.instance;
    std::string want = "layer " + layerName(l) + ": the tween needs a next keyframe placing " +
                       (p.name.empty() ? std::string("an unnamed instance") : quote(p.name)) +
                       " of class " + p.className;
    Where w = keyWhere(c, li, ki) / "tween";
    // Guards the read of keys[ki + 1] below.
    if (ki + 1 >= l.keys.size()) w.fail(want + ", but this is the layer's last keyframe");
    const Keyframe& n = l.keys[ki + 1];
    if (!n.instance) w.fail(want + ", but frame " + std::to_string(n.frame) + " places none");
    // Name and class must both match. Two unnamed instances of one class do pair up, as their
    // empty names are equal.
    if (n.instance->name != p.name || n.instance->className != p.className)
        w.fail(want + ", but frame " + std::to_string(n.frame) + " places " +
               (n.instance->name.empty() ? std::string("an unnamed instance")
                                         : quote(n.instance->name)) +
               " of class " + n.instance->className);
}

/// One class placing another, with the first keyframe that does so (for messages).
struct Edge {
    // `to` is a position in checkLibrary's class list, while `layer` and `key` point into the
    // class that does the placing.
    std::size_t to, layer, key;
};

} // namespace

// Needs the library complete, since a class may place one from another file. The first pass
// resolves names and gathers edges, the second walks them for cycles and depth; the first problem
// found ends the check.
void checkLibrary(const Library& lib) {
    std::vector<const ClipClass*> classes;
    // Maps a name to its position in `classes`, which also indexes edges, state and depth.
    std::map<std::string, std::size_t> index;
    for (const auto& [n, c] : lib.classes()) {
        index[n] = classes.size();
        classes.push_back(c.get());
    }

    std::vector<std::vector<Edge>> edges(classes.size());
    for (std::size_t ci = 0; ci < classes.size(); ++ci) {
        const ClipClass& c = *classes[ci];
        if (!c.tapSound.empty() && !lib.findSound(c.tapSound))
            (Where(c.file).inClass(c.name) / "tapSound").fail("unknown sound " + quote(c.tapSound));
        for (std::size_t li = 0; li < c.layers.size(); ++li) {
            const Layer& l = c.layers[li];
            for (std::size_t ki = 0; ki < l.keys.size(); ++ki) {
                const Keyframe& k = l.keys[ki];
                if (!k.sound.empty() && !lib.findSound(k.sound))
                    (keyWhere(c, li, ki) / "sound")
                        .fail("layer " + layerName(l) + ": unknown sound " + quote(k.sound));
                // Skipping here also keeps checkTween's precondition.
                if (!k.instance) continue;
                auto it = index.find(k.instance->className);
                if (it == index.end())
                    (keyWhere(c, li, ki) / "instance" / "class")
                        .fail("layer " + layerName(l) + ": unknown class " +
                              quote(k.instance->className));
                if (k.tween) checkTween(c, li, ki);
                bool known = false;
                // One edge per placed class is enough for cycles and depth, so later keyframes
                // placing the same class are dropped and messages name the first.
                for (const Edge& e : edges[ci])
                    known = known || e.to == it->second;
                if (!known) edges[ci].push_back({it->second, li, ki});
            }
        }
    }

    // Depth-first over the placement graph with an explicit stack. depth = levels of clips a
    // class builds, itself included; a class met again while still on the stack is a cycle.
    enum State : char { Unseen, OnStack, Done };
    // OnStack holds exactly while the class has a Step on the stack. Done means its depth is final
    // and can be reused without walking it again.
    std::vector<State> state(classes.size(), Unseen);
    std::vector<int> depth(classes.size(), 1);
    struct Step {
        std::size_t cls, next;
    };
    // Each class is tried as a root because the graph may fall into separate parts.
    for (std::size_t root = 0; root < classes.size(); ++root) {
        if (state[root] != Unseen) continue;
        std::vector<Step> stack{{root, 0}};
        state[root] = OnStack;
        while (!stack.empty()) {
            Step& top = stack.back();
            if (top.next < edges[top.cls].size()) {
                // Advanced before the edge is followed, so for a class lower in the stack `next -
                // 1` is the edge that led to the one above it. The cycle message depends on this.
                const Edge& e = edges[top.cls][top.next++];
                if (state[e.to] == OnStack) {
                    // The cycle runs from e.to's place on the stack to the top, then back.
                    std::size_t from = 0;
                    while (stack[from].cls != e.to)
                        ++from;
                    std::string chain;
                    for (std::size_t i = from; i < stack.size(); ++i)
                        chain += classes[stack[i].cls]->name + " -> ";
                    chain += classes[e.to]->name;
                    // The message points at the keyframe in e.to that starts the cycle. With A
                    // placing B and B placing A, the stack is A, B and `from` is 0, so A's edge to
                    // B is taken and the chain reads A -> B -> A. A class placing itself directly
                    // is the top, and `e` is already that edge.
                    const Edge& first =
                        from + 1 < stack.size() ? edges[e.to][stack[from].next - 1] : e;
                    (keyWhere(*classes[e.to], first.layer, first.key) / "instance" / "class")
                        .fail("the class places itself (" + chain +
                              "), which would build clips without end");
                }
                if (state[e.to] == Unseen) {
                    state[e.to] = OnStack;
                    // The push may move the stack's storage, so `top` must not be used after it;
                    // the next round fetches it anew.
                    stack.push_back({e.to, 0});
                } else {
                    depth[top.cls] = std::max(depth[top.cls], depth[e.to] + 1);
                }
                continue;
            }
            // Copied out because pop_back ends the life of what `top` refers to.
            std::size_t done = top.cls;
            stack.pop_back();
            state[done] = Done;
            // Tested once all placed classes are counted. If A places B and B places C, C has 1, B
            // 2 and A 3; a depth equal to the limit passes.
            if (depth[done] > kMaxNesting)
                Where(classes[done]->file)
                    .inClass(classes[done]->name)
                    .fail("places clips " + std::to_string(depth[done]) +
                          " levels deep, more than " + std::to_string(kMaxNesting));
            // The parent's edge is already used up and won't be looked at again, so the finished
            // depth is handed up here.
            if (!stack.empty())
                depth[stack.back().cls] = std::max(depth[stack.back().cls], depth[done] + 1);
        }
    }
}

} // namespace rt
