// Laying out the backdrop (compositor.h): which clips are changing, which of them float, where
// the cut is, whether a backdrop still shows the tree, and the state hash of the memo.
#include "clip_internals.h"
#include "compositor_support.h"

#include <algorithm>
#include <cstring>

namespace rt {

namespace {

bool startsWith(const ClipPath& p, const ClipPath& prefix) {
    return p.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), p.begin());
}

bool inside(const Rect& r, const Rect& outer) {
    return r.empty() || (r.x >= outer.x && r.y >= outer.y && r.right() <= outer.right() &&
                         r.bottom() <= outer.bottom());
}

} // namespace

struct DrawWalk {
    const LayoutRules& rules;

    /// Children that keep coming and going (twice within repeatMs) make their parent a
    /// changing clip too; the root's are its screens, and never do.
    bool changingSelf(const Clip& c) const {
        const Clip::DrawState& d = c.draw_;
        const double now = rules.nowMs;
        return now - d.selfMs < rules.settleMs || now - d.selfPrevMs < rules.repeatMs ||
               (c.parent_ && now - d.structPrevMs < rules.repeatMs);
    }
    /// A subtree that settled repeatMs ago holds nothing that is still changing.
    bool changingBelow(const Clip& c) const { return rules.nowMs - c.draw_.subMs < rules.repeatMs; }
    static bool draws(const Clip& c) { return c.visible_ && c.alpha_ > 0; }
    /// Covering more than largeArea of the stage.
    bool large(const Clip& c) const {
        const Rect& r = c.draw_.shown;
        return !r.empty() && r.w * r.h > rules.largeArea;
    }
    /// Changing only because it changed twice within repeatMs, its last change settled, and
    /// covering more than largeArea of the stage: a close-up's holder after it opened and
    /// took one more step. It is looked into instead of floating whole, so that what moves
    /// inside it floats alone: painting its whole subtree over every frame's damage costs more
    /// than drawing the backdrop's rows again at its next change.
    bool largeBetweenChanges(const Clip& c) const {
        const Clip::DrawState& d = c.draw_;
        const double area = d.shown.empty() ? 0 : d.shown.w * d.shown.h;
        return rules.nowMs - d.selfMs >= rules.settleMs &&
               rules.nowMs - d.structMs >= rules.settleMs && area > rules.largeArea;
    }

    /// A changing clip that the layout floats whole or cuts at, never looks into (given that
    /// it is changing below): its subtree is painted after every still item. One looked into
    /// (largeBetweenChanges) is still itself: its items are in the backdrop but for the
    /// changing clips inside, and they cover what is drawn before it.
    bool floatsOrCuts(const Clip& c) const { return changingSelf(c) && !largeBetweenChanges(c); }

    /// The clips changing themselves (not below one that is), visible, in draw order.
    void changing(const Clip& c, ClipPath& path, std::vector<ClipPath>& out) const {
        if (!draws(c) || !changingBelow(c)) return;
        path.push_back(&c);
        if (floatsOrCuts(c))
            out.push_back(path);
        else
            for (const auto& it : c.items_)
                if (it.clip) changing(*it.clip, path, out);
        path.pop_back();
    }

    static bool shapesMeet(const Keyframe& k, const Matrix& m, const Rect& e) {
        for (const auto& s : k.shapes)
            if (m.applyBounds(ClipInternals::inkBounds(s)).intersects(e)) return true;
        return false;
    }
    /// A clip's text field is drawn after its items; `own` holds its ink with the shapes'.
    static bool textMeets(const Clip& c, const Rect& e) {
        return c.text_ && !c.text_->text.empty() && c.draw_.own.intersects(e);
    }

    /// Whether a still item of the subtree meets `e`, shape by shape. The clips that float or
    /// cut are not looked into: they are painted after every still item. The same test as
    /// changing()'s, or a float would miss the still items drawn over it inside a clip that
    /// changing() looks into (a room's open close-up over the room's fire).
    bool stillMeets(const Clip& c, const Matrix& parent, const Rect& e) const {
        if (!draws(c) || !c.draw_.shown.intersects(e)) return false;
        if (changingBelow(c) && floatsOrCuts(c)) return false;
        const Matrix m = parent * c.localMatrix();
        for (const auto& it : c.items_)
            if (it.clip ? stillMeets(*it.clip, m, e) : shapesMeet(*it.key, m, e)) return true;
        return textMeets(c, e);
    }

    bool itemMeets(const Clip& p, int k, const Matrix& m, const Rect& e) const {
        const auto& it = p.items_[std::size_t(k)];
        return it.clip ? stillMeets(*it.clip, m, e) : shapesMeet(*it.key, m, e);
    }

    static Rect itemBounds(const Clip& p, int k, const Matrix& m) {
        const auto& it = p.items_[std::size_t(k)];
        if (it.clip) return it.clip->draw_.shown;
        Rect r;
        for (const auto& s : it.key->shapes)
            r = r.united(m.applyBounds(ClipInternals::inkBounds(s)));
        return r;
    }

    /// Whether path.back() can float: the items drawn after it that meet its extent become
    /// its followers, their rects joining the extent, until no more do. Changing clips are
    /// not followers: they float or follow the cut, and the top paint keeps the draw order
    /// among everything it paints. A text field of an ancestor that meets it stops it.
    bool canFloat(const ClipPath& path, double margin, Layout::Float& f) const {
        const Clip& a = *path.back();
        f.path = path;
        f.envelope = a.draw_.envelope.united(a.draw_.shown);
        f.extent = f.envelope;
        f.followers.clear();
        for (bool grew = true; grew;) {
            grew = false;
            const Rect e = inflated(f.extent, margin);
            for (int level = int(path.size()) - 2; level >= 0 && !grew; --level) {
                const Clip& p = *path[std::size_t(level)];
                const Matrix m = p.stageMatrix();
                for (int k = p.childIndex(path[std::size_t(level) + 1]) + 1;
                     k < p.numChildren() && !grew; ++k) {
                    if (isFollower(f, level, k) || !itemMeets(p, k, m, e)) continue;
                    f.followers.push_back({level, k});
                    f.extent = f.extent.united(itemBounds(p, k, m));
                    grew = true;
                }
                if (!grew && textMeets(p, e)) return false;
            }
        }
        std::sort(f.followers.begin(), f.followers.end());
        return true;
    }

    static bool isFollower(const Layout::Float& f, int level, int k) {
        return std::find(f.followers.begin(), f.followers.end(), std::pair{level, k}) !=
               f.followers.end();
    }

    /// A clip inside a float, or inside one of its followers, is painted on top with it.
    static bool paintedWith(const ClipPath& u, const Layout::Float& f) {
        if (startsWith(u, f.path)) return true;
        for (const auto& [level, k] : f.followers) {
            const std::size_t l = std::size_t(level);
            if (u.size() > l + 1 && u[l] == f.path[l] &&
                u[l]->items_[std::size_t(k)].clip.get() == u[l + 1])
                return true;
        }
        return false;
    }

    /// Nothing drawn after the float `f` but its followers meets `extent`.
    bool laterClear(const Layout::Float& f, const Rect& extent, double margin) const {
        const Rect e = inflated(extent, margin);
        for (int level = int(f.path.size()) - 2; level >= 0; --level) {
            const Clip& p = *f.path[std::size_t(level)];
            const Matrix m = p.stageMatrix();
            for (int k = p.childIndex(f.path[std::size_t(level) + 1]) + 1; k < p.numChildren(); ++k)
                if (!isFollower(f, level, k) && itemMeets(p, k, m, e)) return false;
            if (textMeets(p, e)) return false;
        }
        return true;
    }

    enum class Check { Same, Changed, AtCut };

    /// Walks what the backdrop holds: still subtrees by their serial, the clips above a float
    /// or the cut by their own, stopping at the cut.
    static Check unchanged(const Clip& c, std::size_t depth, const Layout& l,
                           std::uint64_t serial) {
        auto at = [&](const ClipPath& p) { return depth < p.size() && p[depth] == &c; };
        bool open = false;
        if (at(l.cut)) {
            if (depth + 1 == l.cut.size()) return Check::AtCut;
            open = true;
        }
        std::vector<std::pair<int, const Rect*>> followers; // item, the extent it must keep to
        for (const Layout::Float& f : l.floats) {
            if (!at(f.path)) continue;
            if (depth + 1 == f.path.size()) return Check::Same; // not in the backdrop
            for (const auto& [level, k] : f.followers)
                if (std::size_t(level) == depth) followers.push_back({k, &f.extent});
            open = true;
        }
        if (!open) return c.draw_.subSerial > serial ? Check::Changed : Check::Same;
        if (c.draw_.selfSerial > serial) return Check::Changed;
        for (std::size_t k = 0; k < c.items_.size(); ++k) {
            const auto& it = c.items_[k];
            if (!it.clip) continue;
            // A follower is not in the backdrop, but must stay within its float's extent.
            auto fol = std::find_if(followers.begin(), followers.end(),
                                    [&](const auto& f) { return f.first == int(k); });
            if (fol != followers.end()) {
                if (!inside(it.clip->draw_.shown, *fol->second)) return Check::Changed;
                continue;
            }
            Check r = unchanged(*it.clip, depth + 1, l, serial);
            if (r != Check::Same) return r;
        }
        return Check::Same;
    }

    static void mix(std::uint64_t& h, std::uint64_t v) {
        h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    }
    static void mix(std::uint64_t& h, double v) {
        std::uint64_t bits; // memcpy, not std::bit_cast: the web build's library lacks it
        std::memcpy(&bits, &v, sizeof bits);
        mix(h, bits);
    }
    static void mix(std::uint64_t& h, const void* p) {
        mix(h, static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(p)));
    }

    static std::uint64_t hash(const Clip& c) {
        std::uint64_t h = 0;
        for (double v : {c.x_, c.y_, c.sx_, c.sy_, c.rot_, c.alpha_})
            mix(h, v);
        mix(h, std::uint64_t(c.visible_));
        if (!c.visible_) return h;
        mix(h, insideOf(c));
        return h;
    }
    static std::uint64_t insideOf(const Clip& c) {
        std::uint64_t h = 0;
        mix(h, c.cls_);
        for (const auto& it : c.items_) {
            mix(h, std::uint64_t(it.layer));
            mix(h, it.key);
            if (it.clip) mix(h, hash(*it.clip));
        }
        if (c.text_) mix(h, std::uint64_t(std::hash<std::string>{}(c.text_->text)));
        return h;
    }
};

// Floats whose extents meet and that share a parent float as that parent when it can: one
// float for the flames of one fire, so that the fire's loop has memos (a flame's memo would be
// voided by the other flame's damage every frame). Not a large parent (a screen whose parts
// move apart): painting all of it in every frame's damage costs more than the memos save.
Layout ClipInternals::layout(const Clip& root, const LayoutRules& rules) {
    const DrawWalk walk{rules};
    const double margin = rules.margin;
    std::vector<ClipPath> changing;
    ClipPath path;
    walk.changing(root, path, changing);
    Layout out;
    auto add = [&](Layout::Float f) {
        for (;;) {
            std::erase_if(out.floats, [&](const Layout::Float& g) { // floats inside this one
                return startsWith(g.path, f.path);
            });
            if (out.floats.empty() || f.path.size() < 3) break;
            const Layout::Float& g = out.floats.back();
            const ClipPath parent(f.path.begin(), f.path.end() - 1);
            if (g.path.size() != f.path.size() || !startsWith(g.path, parent) ||
                !inflated(g.extent, margin).intersects(f.extent) || walk.large(*parent.back()))
                break;
            Layout::Float up;
            if (!walk.canFloat(parent, margin, up)) break;
            f = std::move(up);
        }
        out.floats.push_back(std::move(f));
    };
    for (const ClipPath& u : changing) {
        if (u.size() == 1) { // the root itself: nothing can be kept
            out.cut = u;
            break;
        }
        if (std::any_of(out.floats.begin(), out.floats.end(),
                        [&](const Layout::Float& f) { return DrawWalk::paintedWith(u, f); }))
            continue; // painted on top already
        bool floated = false;
        for (std::size_t k = u.size(); k >= 2 && !floated; --k) { // never the root itself
            Layout::Float f;
            if (!walk.canFloat(ClipPath(u.begin(), u.begin() + long(k)), margin, f)) continue;
            add(std::move(f));
            floated = true;
        }
        if (!floated) {
            out.cut = u;
            break;
        }
    }
    return out;
}

// A float that moved beyond its envelope may take the new ground if nothing still drawn after
// it is there (a flying pickup); the envelope then grows, and its memos go.
bool ClipInternals::backdropUnchanged(const Clip& root, Layout& l, std::uint64_t serial,
                                      const LayoutRules& rules, std::vector<std::size_t>& grown) {
    if (DrawWalk::unchanged(root, 0, l, serial) == DrawWalk::Check::Changed) return false;
    const DrawWalk walk{rules};
    const double margin = rules.margin;
    for (std::size_t i = 0; i < l.floats.size(); ++i) {
        Layout::Float& f = l.floats[i];
        const Rect& shown = f.path.back()->draw_.shown;
        if (inside(shown, f.envelope)) continue;
        const Rect extent = f.extent.united(shown);
        if (!walk.laterClear(f, extent, margin)) return false;
        f.envelope = f.envelope.united(shown);
        f.extent = extent;
        grown.push_back(i);
    }
    return true;
}

std::uint64_t ClipInternals::stateHash(const Clip& c) {
    return DrawWalk::hash(c);
}

std::uint64_t ClipInternals::insideHash(const Clip& c) {
    return DrawWalk::insideOf(c);
}

} // namespace rt
