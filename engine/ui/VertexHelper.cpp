/*
 * Appends triangles to the shared mesh, testing all three indices first so that a rejected
 * triangle leaves nothing half-written.
 */
#include "engine/ui/VertexHelper.h"

namespace engine {

void VertexHelper::AddTriangle(int a, int b, int c) {
    const int n = currentVertCount();
    if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) return;
    mesh_.indices.push_back(uint32_t(a));
    mesh_.indices.push_back(uint32_t(b));
    mesh_.indices.push_back(uint32_t(c));
}

}  // namespace engine
