// Pixels that CairoPainters keep between frames, by key (rt::Painter's caches).
#pragma once

#include "runtime/painter.h"

#include <cairo.h>

#include <map>

/// Image surfaces in the device pixels of one target, each with the target position of its
/// top-left pixel. Whoever owns the target owns its caches, and clears them when the target's
/// size or scale changes (the kept pixels would no longer fit it).
class CairoCaches {
  public:
    struct Entry {
        cairo_surface_t* surface = nullptr; ///< ARGB32
        int x = 0, y = 0;                   ///< target pixel of the surface's (0, 0)
        int w = 0, h = 0;
        /// A layer: its pixels lie in the device pixels of `drawn` (user -> target device
        /// when it was begun), and it may reach beyond the target's edges.
        bool layer = false;
        cairo_matrix_t drawn{1, 0, 0, 1, 0, 0};
    };

    CairoCaches() = default;
    CairoCaches(const CairoCaches&) = delete;
    CairoCaches& operator=(const CairoCaches&) = delete;
    ~CairoCaches() { clear(); }

    /// The entry under `key`, or nullptr.
    const Entry* find(rt::Painter::CacheKey key) const;
    /// An entry of w x h transparent pixels at (x, y) under `key`, replacing what was there
    /// (its surface is reused when the size matches); nullptr when Cairo cannot make it.
    const Entry* make(rt::Painter::CacheKey key, int x, int y, int w, int h);
    /// As make(), for a layer drawn under `drawn`.
    const Entry* makeLayer(rt::Painter::CacheKey key, int x, int y, int w, int h,
                           const cairo_matrix_t& drawn);
    void drop(rt::Painter::CacheKey key);
    void clear();
    /// Whether make() keeps anything (true at first); the scratch surface is there either way.
    void setKeeping(bool keep) { keeping_ = keep; }
    /// A transparent w x h surface to draw on apart (the pixels a user dirtied must be
    /// cleared by that user); nullptr when Cairo cannot make it.
    cairo_surface_t* scratch(int w, int h);
    std::size_t size() const { return entries_.size(); }
    /// Bytes of pixels held: the entries and the scratch surface.
    std::size_t bytes() const;

  private:
    std::map<rt::Painter::CacheKey, Entry> entries_;
    cairo_surface_t* scratch_ = nullptr;
    bool keeping_ = true;
};
