#pragma once
// A dynamic bounding-volume tree over boxes that carry an id: inserting, moving and removing a box cost the
// tree's height; the boxes are stored grown by a margin so that small moves leave the tree as it is.
#include <cstdint>
#include <vector>

#include "engine/math/Vector3.h"

namespace engine {

class AabbTree {
public:
    struct Box {
        Vector3 min, max;
    };
    static constexpr int32_t kNull = -1;

    explicit AabbTree(float margin = 0.1f) : margin_(margin) {}
    int32_t Insert(const Box& box, int32_t id);
    void Remove(int32_t proxy);
    // Re-inserts only when `box` left the stored (grown) box; true when it did.
    bool Move(int32_t proxy, const Box& box);
    int32_t IdOf(int32_t proxy) const { return nodes_[size_t(proxy)].id; }
    const Box& StoredBox(int32_t proxy) const { return nodes_[size_t(proxy)].box; }
    void Clear();

    // Calls f(id) for every stored box that overlaps `box`.
    template <class F>
    void Query(const Box& box, F&& f) const {
        if (root_ == kNull) return;
        int32_t stack[128];
        std::vector<int32_t> big;
        int top = 0;
        stack[top++] = root_;
        while (top > 0 || !big.empty()) {
            int32_t i;
            if (top > 0) {
                i = stack[--top];
            } else {
                i = big.back();
                big.pop_back();
            }
            const Node& n = nodes_[size_t(i)];
            if (n.box.min.x > box.max.x || n.box.max.x < box.min.x || n.box.min.y > box.max.y ||
                n.box.max.y < box.min.y || n.box.min.z > box.max.z || n.box.max.z < box.min.z)
                continue;
            if (n.child1 == kNull) {
                f(n.id);
                continue;
            }
            for (int32_t c : {n.child1, n.child2}) {
                if (top < 128) stack[top++] = c;
                else big.push_back(c);
            }
        }
    }

    // Walks the boxes a ray (origin, 1 / direction) enters within *maxDistance, calling f(id) for each; f may
    // lower *maxDistance to prune the rest.
    template <class F>
    void Ray(Vector3 origin, Vector3 invDir, float& maxDistance, F&& f) const;

private:
    struct Node {
        Box box;
        int32_t parent = kNull;  // also the next free node
        int32_t child1 = kNull, child2 = kNull;
        int32_t height = 0;  // -1 free
        int32_t id = -1;
    };
    int32_t Allocate();
    void Free(int32_t i);
    void InsertLeaf(int32_t leaf);
    void RemoveLeaf(int32_t leaf);
    int32_t Balance(int32_t a);
    void Refit(int32_t i);

    std::vector<Node> nodes_;
    int32_t root_ = kNull;
    int32_t free_ = kNull;
    float margin_;
};

}  // namespace engine

#include "engine/physics/ShapeMath.h"

namespace engine {

template <class F>
void AabbTree::Ray(Vector3 origin, Vector3 invDir, float& maxDistance, F&& f) const {
    if (root_ == kNull) return;
    int32_t stack[128];
    std::vector<int32_t> big;
    int top = 0;
    stack[top++] = root_;
    while (top > 0 || !big.empty()) {
        int32_t i;
        if (top > 0) {
            i = stack[--top];
        } else {
            i = big.back();
            big.pop_back();
        }
        const Node& n = nodes_[size_t(i)];
        float t;
        if (!shape_math::RayAabb(origin, invDir, n.box.min, n.box.max, maxDistance, t)) continue;
        if (n.child1 == kNull) {
            f(n.id);
            continue;
        }
        // Nearer child last, so that it is visited first and prunes the other.
        const Node& c1 = nodes_[size_t(n.child1)];
        const Node& c2 = nodes_[size_t(n.child2)];
        float t1, t2;
        bool h1 = shape_math::RayAabb(origin, invDir, c1.box.min, c1.box.max, maxDistance, t1);
        bool h2 = shape_math::RayAabb(origin, invDir, c2.box.min, c2.box.max, maxDistance, t2);
        int32_t first = kNull, second = kNull;
        if (h1 && h2) {
            first = t1 <= t2 ? n.child1 : n.child2;
            second = t1 <= t2 ? n.child2 : n.child1;
        } else if (h1) {
            first = n.child1;
        } else if (h2) {
            first = n.child2;
        }
        for (int32_t c : {second, first}) {
            if (c == kNull) continue;
            if (top < 128) stack[top++] = c;
            else big.push_back(c);
        }
    }
}

}  // namespace engine
