/*
 * Places rectangles on a fixed page by keeping a list of free areas, which starts as the whole
 * page. AddRect queues; Pack takes the queue one by one, asks FindFreeArea for a spot, records
 * rectangle and id at the same index, and lets CutFreeAreas replace the touched areas by their
 * remaining parts. Those parts pass through tmpAreas, which Pack drains after each placement.
 */
#include "client/ui/RuntimeAtlas/RectPacker.h"

#include <algorithm>

#include "client/ui/RuntimeAtlas/ListQuickRemove.h"
#include "engine/core/Log.h"

namespace RuntimeAtlas {

RectPacker::RectPacker(int32_t w, int32_t h, int32_t padding) {
    _packedRects.reserve(16);
    _packedIds.reserve(16);
    Reset(w, h, padding);
}

void RectPacker::Reset(int32_t w, int32_t h, int32_t padding) {
    Width = w;
    Height = h;
    Padding = padding;
    // Its x lies beyond the page, so as the starting bound in FindFreeArea it lets an area at x up
    // to w pass the first comparison.
    _outsideRect = {w + 1, h + 1, 0, 0};
    _unpackedRects.clear();
    _packedRects.clear();
    _packedIds.clear();
    tmpAreas.clear();
    _freeAreas.assign(1, IntRect{0, 0, w, h});
}

void RectPacker::AddRect(int32_t w, int32_t h, int32_t id) { _unpackedRects.push_back({w, h, id}); }

void RectPacker::Pack(bool sort) {
    // Sorts by rising width because Pop takes from the back; of equal widths, the one queued last
    // is placed first.
    if (sort)
        std::stable_sort(_unpackedRects.begin(), _unpackedRects.end(),
                  [](const Pending& a, const Pending& b) { return a.width < b.width; });
    while (!_unpackedRects.empty()) {
        Pending r = ListQuickRemove::Pop(_unpackedRects);
        IntRect area;
        if (!FindFreeArea(r.width, r.height, area)) {
            engine::Log::Warning("[RectPacker] 动态图集容量不足，无法容纳更多内容！！");
            continue;
        }
        IntRect placed{area.x, area.y, r.width, r.height};
        _packedRects.push_back(placed);
        _packedIds.push_back(r.id);
        CutFreeAreas(placed);
        while (!tmpAreas.empty()) _freeAreas.push_back(ListQuickRemove::Pop(tmpAreas));
    }
}

bool RectPacker::FindFreeArea(int32_t w, int32_t h, IntRect& out) const {
    // Padding is demanded on the right and below even at the page edge: with padding 2, a page 100
    // wide takes a rectangle of at most 98.
    const int32_t W = w + Padding, H = h + Padding;
    const IntRect* best = nullptr;
    int32_t bound = _outsideRect.x;
    // Looks for the leftmost area that fits, but an exact fit accepted by one of the two tests
    // below ends the search at once.
    for (size_t i = _freeAreas.size(); i-- > 0;) {
        const IntRect& a = _freeAreas[i];
        if (!(a.x < bound && a.width >= W && a.height >= H)) continue;
        if (a.width == W && a.width <= a.height && std::max(a.x, a.x + W) < Width) {
            out = a;
            return true;
        }
        if (a.height == H && a.height <= a.width) {
            out = a;
            return true;
        }
        best = &a;
        bound = a.x;
    }
    if (!best) return false;
    out = *best;
    return true;
}

// Placing 30 by 20 at the origin of a 100 by 100 page with padding 2 leaves {32, 0, 68, 100} to
// the right and {0, 22, 100, 78} below, which overlap in the corner.
void RectPacker::CutFreeAreas(const IntRect& p) {
    const IntRect cutter{p.x, p.y, p.width + Padding, p.height + Padding};
    for (size_t i = _freeAreas.size(); i-- > 0;) {
        const IntRect a = _freeAreas[i];
        if (!(a.x <= p.x + p.width + Padding && a.xMax() > p.x && a.y <= p.y + p.height + Padding && a.yMax() > p.y))
            continue;
        auto add = [](IntRect r) {
            if (r.width > 0 && r.height > 0) tmpAreas.push_back(r);
        };
        add({cutter.xMax(), a.y, a.xMax() - cutter.xMax(), a.height});
        add({a.x, a.y, cutter.x - a.x, a.height});
        add({a.x, a.y, a.width, cutter.y - a.y});
        add({a.x, cutter.yMax(), a.width, a.yMax() - cutter.yMax()});
        // The loop runs backwards, so the element moved into slot i has been visited already.
        ListQuickRemove::QuickRemoveAt(_freeAreas, i);
    }
    // Drop parts that lie inside another part of this cut (older areas are not compared).
    auto inside = [](const IntRect& in, const IntRect& out) {
        return in.xMin() >= out.xMin() && in.xMax() <= out.xMax() && in.yMin() >= out.yMin() &&
               in.yMax() <= out.yMax();
    };
    for (size_t i = tmpAreas.size(); i-- > 0;) {
        for (size_t j = 0; j < tmpAreas.size(); ++j) {
            if (j == i || !inside(tmpAreas[i], tmpAreas[j])) continue;
            // Removed at once, so of two equal parts one remains.
            ListQuickRemove::QuickRemoveAt(tmpAreas, i);
            break;
        }
    }
}

}  // namespace RuntimeAtlas
