// What one canvas target keeps in offscreen canvases (rt::Painter's kept pixels and layers), as
// the C++ side knows it: the page holds the pixels (web/page.js), this holds which keys live,
// where their pixels lie and how many there are, so that hasCache is answered at once.
#pragma once

#include "runtime/geometry.h"
#include "runtime/painter.h"

#include <cstddef>
#include <map>

/// The kept pixels of one target, the store the page knows by the target's number. An entry is
/// made when a painter records drawing into it and forgotten when a painter records its drop;
/// the page makes and frees the canvases as it replays those records. forget() forgets them
/// all and has the page free its canvases at once: the target lost its pixels or took another
/// size, and nothing kept fits it any more. The pixels held are bounded (kBoundTargets times
/// the target's): an entry beyond the bound is refused, and the runtime then draws directly.
class CanvasCaches {
  public:
    struct Entry {
        int x = 0, y = 0; ///< pixels kept: the target's pixel of the entry's (0, 0)
        int w = 0, h = 0;
        bool layer = false; ///< a layer: its pixels lie in those of `drawn`, not the target's
        rt::Matrix drawn;   ///< a layer: current units -> target pixels when it was begun
    };
    /// Kept pixels may take this many times the target's own.
    static constexpr double kBoundTargets = 6;
    /// A layer's side, in pixels, is at most this (the canvas's own limit on phones).
    static constexpr int kMaxSide = 4096;

    /// `store`: the page's number for the target (CanvasPainter::Target).
    explicit CanvasCaches(int store) : store_(store) {}
    CanvasCaches(const CanvasCaches&) = delete;
    CanvasCaches& operator=(const CanvasCaches&) = delete;

    int store() const { return store_; }
    int width() const { return width_; }
    int height() const { return height_; }

    /// The target is width x height pixels: a new size forgets everything.
    void fit(int width, int height);
    /// Forgets every entry and has the page free their canvases now.
    void forget();

    const Entry* find(rt::Painter::CacheKey key) const;
    /// Makes the entry under `key` (replacing what it held); false, and `key` holds nothing,
    /// when it is empty or would take the store beyond its bound.
    bool make(rt::Painter::CacheKey key, const Entry& e);
    /// Forgets the entry; the painter that calls this records the page's side.
    void drop(rt::Painter::CacheKey key);

    std::size_t size() const { return entries_.size(); }
    /// Bytes of pixels the page holds for the entries (4 a pixel).
    double bytes() const { return pixels_ * 4; }

  private:
    int store_;
    int width_ = 0, height_ = 0;
    std::map<rt::Painter::CacheKey, Entry> entries_;
    double pixels_ = 0;
};
