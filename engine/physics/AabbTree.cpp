/*
 * Keeps boxes in a binary tree whose leaves hold the ids and whose inner nodes hold the union of
 * their two children. Nodes live in one vector and refer to each other by index, with freed slots
 * chained for reuse. Insert, Move and Remove relink leaves through InsertLeaf and RemoveLeaf;
 * where ancestors remain, Refit then climbs to the root, renewing heights and boxes and rotating
 * where Balance finds a lopsided node. A proxy is its leaf's index and stays the same until Remove
 * or Clear.
 */
#include "engine/physics/AabbTree.h"

#include <algorithm>
#include <cstdlib>

namespace engine {

namespace {
using Box = AabbTree::Box;
Box Union(const Box& a, const Box& b) { return {Vector3::Min(a.min, b.min), Vector3::Max(a.max, b.max)}; }
// Surface area: a 1 x 2 x 3 box gives 2 * (2 + 6 + 3) = 22.
float Area(const Box& b) {
    Vector3 d = b.max - b.min;
    return 2 * (d.x * d.y + d.y * d.z + d.z * d.x);
}
bool Contains(const Box& outer, const Box& inner) {
    return outer.min.x <= inner.min.x && outer.min.y <= inner.min.y && outer.min.z <= inner.min.z &&
           outer.max.x >= inner.max.x && outer.max.y >= inner.max.y && outer.max.z >= inner.max.z;
}
}  // namespace

int32_t AabbTree::Allocate() {
    if (free_ == kNull) {
        nodes_.emplace_back();
        return int32_t(nodes_.size() - 1);
    }
    int32_t i = free_;
    // A free node's parent field holds the next free index, so it must be read before the reset
    // below wipes it.
    free_ = nodes_[size_t(i)].parent;
    nodes_[size_t(i)] = Node{};
    return i;
}

void AabbTree::Free(int32_t i) {
    Node& n = nodes_[size_t(i)];
    n.parent = free_;
    n.height = -1;
    n.child1 = n.child2 = kNull;
    free_ = i;
}

void AabbTree::Clear() {
    nodes_.clear();
    root_ = free_ = kNull;
}

int32_t AabbTree::Insert(const Box& box, int32_t id) {
    int32_t leaf = Allocate();
    Node& n = nodes_[size_t(leaf)];
    Vector3 m(margin_, margin_, margin_);
    n.box = {box.min - m, box.max + m};
    n.id = id;
    n.height = 0;
    InsertLeaf(leaf);
    return leaf;
}

void AabbTree::Remove(int32_t proxy) {
    RemoveLeaf(proxy);
    Free(proxy);
}

bool AabbTree::Move(int32_t proxy, const Box& box) {
    // With a margin of 0.1, a box spanning 0..1 is stored as -0.1..1.1: moving it to 0.05..1.05
    // changes nothing, moving it to 0.2..1.2 re-inserts it.
    if (Contains(nodes_[size_t(proxy)].box, box)) return false;
    // Only the links go; the leaf keeps its slot and id, so the caller's proxy stays valid.
    RemoveLeaf(proxy);
    Vector3 m(margin_, margin_, margin_);
    nodes_[size_t(proxy)].box = {box.min - m, box.max + m};
    InsertLeaf(proxy);
    return true;
}

void AabbTree::InsertLeaf(int32_t leaf) {
    if (root_ == kNull) {
        root_ = leaf;
        nodes_[size_t(leaf)].parent = kNull;
        return;
    }
    // The sibling that grows the tree's surface least (the usual cost of a dynamic tree).
    Box leafBox = nodes_[size_t(leaf)].box;
    int32_t index = root_;
    while (nodes_[size_t(index)].child1 != kNull) {
        const Node& n = nodes_[size_t(index)];
        float area = Area(n.box);
        float combined = Area(Union(n.box, leafBox));
        // Cost of pairing the leaf with this node, against what every deeper choice pays for
        // growing this node. With area 6 and a union of 10, stopping costs 20 and descending
        // passes on 2 * (10 - 6) = 8.
        float cost = 2 * combined;
        float inherit = 2 * (combined - area);
        auto childCost = [&](int32_t c) {
            const Node& cn = nodes_[size_t(c)];
            float grown = Area(Union(leafBox, cn.box));
            // A leaf child would need a new parent as large as the union, so it counts in full; an
            // inner child counts only its growth.
            return cn.child1 == kNull ? grown + inherit : grown - Area(cn.box) + inherit;
        };
        float c1 = childCost(n.child1), c2 = childCost(n.child2);
        if (cost < c1 && cost < c2) break;
        index = c1 < c2 ? n.child1 : n.child2;
    }
    int32_t sibling = index;
    int32_t oldParent = nodes_[size_t(sibling)].parent;
    // Allocate may grow the vector and move every node, so references are taken only after it and
    // indices are kept across it.
    int32_t newParent = Allocate();
    {
        Node& p = nodes_[size_t(newParent)];
        p.parent = oldParent;
        p.box = Union(leafBox, nodes_[size_t(sibling)].box);
        p.height = nodes_[size_t(sibling)].height + 1;
        p.child1 = sibling;
        p.child2 = leaf;
    }
    if (oldParent != kNull) {
        Node& op = nodes_[size_t(oldParent)];
        (op.child1 == sibling ? op.child1 : op.child2) = newParent;
    } else {
        root_ = newParent;
    }
    nodes_[size_t(sibling)].parent = newParent;
    nodes_[size_t(leaf)].parent = newParent;
    Refit(nodes_[size_t(leaf)].parent);
}

void AabbTree::RemoveLeaf(int32_t leaf) {
    if (leaf == root_) {
        root_ = kNull;
        return;
    }
    int32_t parent = nodes_[size_t(leaf)].parent;
    int32_t grand = nodes_[size_t(parent)].parent;
    // An inner node must have two children, so the parent goes along with the leaf and the sibling
    // takes its place.
    int32_t sibling = nodes_[size_t(parent)].child1 == leaf ? nodes_[size_t(parent)].child2 : nodes_[size_t(parent)].child1;
    if (grand != kNull) {
        Node& g = nodes_[size_t(grand)];
        (g.child1 == parent ? g.child1 : g.child2) = sibling;
        nodes_[size_t(sibling)].parent = grand;
        Free(parent);
        Refit(grand);
    } else {
        root_ = sibling;
        nodes_[size_t(sibling)].parent = kNull;
        Free(parent);
    }
}

void AabbTree::Refit(int32_t i) {
    while (i != kNull) {
        // A rotation can put another node on top of this subtree; the climb goes on from that one,
        // or its new parent link would be missed.
        i = Balance(i);
        Node& n = nodes_[size_t(i)];
        const Node& a = nodes_[size_t(n.child1)];
        const Node& b = nodes_[size_t(n.child2)];
        n.height = 1 + std::max(a.height, b.height);
        n.box = Union(a.box, b.box);
        i = n.parent;
    }
}

// One rotation that lifts the taller grandchild when the children's heights differ by more than one.
int32_t AabbTree::Balance(int32_t iA) {
    Node* A = &nodes_[size_t(iA)];
    if (A->child1 == kNull || A->height < 2) return iA;
    int32_t iB = A->child1, iC = A->child2;
    int32_t balance = nodes_[size_t(iC)].height - nodes_[size_t(iB)].height;
    auto rotate = [&](int32_t iUp, int32_t iStay) -> int32_t {
        // iUp (a child of A) rises above A; its taller child stays under it, the other moves to A.
        Node& A2 = nodes_[size_t(iA)];
        Node& U = nodes_[size_t(iUp)];
        int32_t iF = U.child1, iG = U.child2;
        U.child1 = iA;
        U.parent = A2.parent;
        A2.parent = iUp;
        if (U.parent != kNull) {
            Node& p = nodes_[size_t(U.parent)];
            (p.child1 == iA ? p.child1 : p.child2) = iUp;
        } else {
            root_ = iUp;
        }
        Node& F = nodes_[size_t(iF)];
        Node& G = nodes_[size_t(iG)];
        // The taller grandchild stays high and the shorter one goes down to A; on a tie the second
        // child stays.
        int32_t keep = F.height > G.height ? iF : iG;
        int32_t give = keep == iF ? iG : iF;
        U.child2 = keep;
        (A2.child1 == iUp ? A2.child1 : A2.child2) = give;
        nodes_[size_t(give)].parent = iA;
        const Node& S = nodes_[size_t(iStay)];
        const Node& Gv = nodes_[size_t(give)];
        // A is now a child of U, so its box and height must be settled before U's are computed
        // from them.
        A2.box = Union(S.box, Gv.box);
        A2.height = 1 + std::max(S.height, Gv.height);
        const Node& K = nodes_[size_t(keep)];
        U.box = Union(A2.box, K.box);
        U.height = 1 + std::max(A2.height, K.height);
        return iUp;
    };
    // With child heights 0 and 2 and grandchildren 1 and 0, C rises and A takes the 0: A ends at
    // height 1 and C at 2, where the subtree would have been 3 high.
    if (balance > 1) return rotate(iC, iB);
    if (balance < -1) return rotate(iB, iC);
    return iA;
}

}  // namespace engine
