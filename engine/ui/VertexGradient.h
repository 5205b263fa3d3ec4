/*
 * Holds four independent corner colours, opaque white until set; one constructor spreads a single
 * colour over all corners, the other takes them top row first, left before right.
 */
#pragma once
// The rich-text package's four-corner colour gradient of a label.
#include "engine/math/Color.h"

namespace engine {

struct VertexGradient {
    Color topLeft = Color(1, 1, 1, 1);
    Color topRight = Color(1, 1, 1, 1);
    Color bottomLeft = Color(1, 1, 1, 1);
    Color bottomRight = Color(1, 1, 1, 1);

    VertexGradient() = default;
    explicit VertexGradient(Color color) : topLeft(color), topRight(color), bottomLeft(color), bottomRight(color) {}
    VertexGradient(Color tl, Color tr, Color bl, Color br) : topLeft(tl), topRight(tr), bottomLeft(bl), bottomRight(br) {}
    bool operator==(const VertexGradient&) const = default;
};

}  // namespace engine
