#pragma once
// A free-rectangle packer with padding. The page's origin is its top-left corner, y grows downwards. Free areas
// may overlap each other; placing a rectangle cuts every area it touches into the parts around it.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace RuntimeAtlas {

struct IntRect {
    int32_t x = 0, y = 0, width = 0, height = 0;
    int32_t xMin() const { return x < x + width ? x : x + width; }
    int32_t xMax() const { return x > x + width ? x : x + width; }
    int32_t yMin() const { return y < y + height ? y : y + height; }
    int32_t yMax() const { return y > y + height ? y : y + height; }
    bool operator==(const IntRect&) const = default;
};

class RectPacker {
public:
    struct Pending {
        int32_t width = 0, height = 0, id = 0;
    };

    RectPacker(int32_t w, int32_t h, int32_t padding);
    virtual ~RectPacker() = default;

    void Reset(int32_t w, int32_t h, int32_t padding);
    virtual void AddRect(int32_t w, int32_t h, int32_t id);
    virtual int32_t RectCount() const { return int32_t(_packedRects.size()); }
    virtual int32_t GetRectId(int32_t idx) const { return _packedIds.at(size_t(idx)); }
    virtual IntRect GetRect(int32_t idx) const { return _packedRects.at(size_t(idx)); }
    // Places every pending rectangle (widest first when sorted); one that finds no room is dropped with a warning.
    virtual void Pack(bool sort);

    const std::vector<IntRect>& freeAreas() const { return _freeAreas; }
    size_t pendingCount() const { return _unpackedRects.size(); }

    int32_t Width = 0, Height = 0, Padding = 0;

private:
    bool FindFreeArea(int32_t w, int32_t h, IntRect& out) const;
    void CutFreeAreas(const IntRect& placed);

    IntRect _outsideRect;
    std::vector<Pending> _unpackedRects;
    std::vector<IntRect> _packedRects;
    std::vector<int32_t> _packedIds;
    std::vector<IntRect> _freeAreas;
    // Scratch for the parts cut in one placement; shared, so two packers never pack at once.
    static inline std::vector<IntRect> tmpAreas;
};

}  // namespace RuntimeAtlas
