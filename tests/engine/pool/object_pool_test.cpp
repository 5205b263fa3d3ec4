/*
 * Checks that a pool reuses released objects, refuses a second release, respects its size limit
 * and keeps its counts right. Most tests build it with MakePool, whose actions count their calls
 * in a Counters and hand dropped items to a list. The pool does not delete these items, so each
 * such test frees them itself after Clear.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/pool/ObjectPool.h"

namespace {

struct Item {
    int id = 0;
    bool cleared = false;
};

struct Counters {
    int created = 0, got = 0, released = 0, dropped = 0;
};

// The actions hold c and dropped by reference, so both must outlive the pool; the tests declare
// them first for that reason. Dropped items are collected rather than deleted, so a test can look
// at them before freeing them.
engine::ObjectPool<Item*> MakePool(Counters& c, size_t capacity, size_t maxSize, std::vector<Item*>& dropped) {
    return engine::ObjectPool<Item*>(
        [&c] { return new Item{++c.created}; }, [&c](Item*&) { ++c.got; },
        [&c](Item*& i) {
            ++c.released;
            i->cleared = true;
        },
        [&c, &dropped](Item*& i) {
            ++c.dropped;
            dropped.push_back(i);
        },
        true, capacity, maxSize);
}

TEST(ObjectPool, ReusesReleasedObjectsAndRunsActions) {
    Counters c;
    std::vector<Item*> dropped;
    auto pool = MakePool(c, 10, 10000, dropped);
    Item* a = pool.Get();
    Item* b = pool.Get();
    EXPECT_NE(a, b);
    EXPECT_EQ(c.created, 2);
    EXPECT_EQ(pool.CountActive(), 2u);
    pool.Release(a);
    EXPECT_TRUE(a->cleared);
    EXPECT_EQ(pool.CountInactive(), 1u);
    Item* again = pool.Get();
    EXPECT_EQ(again, a);  // the kept one, not a new one
    EXPECT_EQ(c.created, 2);
    // Two new items and one reused: the get action runs on both paths.
    EXPECT_EQ(c.got, 3);
    pool.Release(again);
    pool.Release(b);
    // Both items are back in the pool by now, so Clear drops two and the loop below frees
    // everything created.
    pool.Clear();
    EXPECT_EQ(c.dropped, 2);
    EXPECT_EQ(pool.CountAll(), 0u);
    for (Item* i : dropped) delete i;
}

TEST(ObjectPool, ReleasingTwiceIsAnErrorAndChangesNothing) {
    Counters c;
    std::vector<Item*> dropped;
    auto pool = MakePool(c, 10, 10000, dropped);
    Item* a = pool.Get();
    pool.Release(a);
    EXPECT_THROW(pool.Release(a), engine::PoolReleaseError);
    // The check comes before the release action, so the refused call leaves both this count and
    // the kept items alone.
    EXPECT_EQ(c.released, 1);
    EXPECT_EQ(pool.CountInactive(), 1u);
    Item* first = pool.Get();
    Item* second = pool.Get();
    EXPECT_EQ(first, a);
    EXPECT_NE(second, a);  // it was kept once only
    // Both items are out of the pool and are freed here. Clear then finds nothing to drop, so
    // nothing is deleted twice.
    delete first;
    delete second;
    pool.Clear();
    for (Item* i : dropped) delete i;
}

TEST(ObjectPool, KeepsAtMostMaxSizeAndDropsTheRest) {
    Counters c;
    std::vector<Item*> dropped;
    // Capacity 1 is below the two items kept, so it is not the limit; maxSize 2 is. The third
    // release is the one dropped.
    auto pool = MakePool(c, 1, 2, dropped);
    std::vector<Item*> items{pool.Get(), pool.Get(), pool.Get()};
    for (Item* i : items) pool.Release(i);
    EXPECT_EQ(pool.CountInactive(), 2u);
    ASSERT_EQ(dropped.size(), 1u);
    EXPECT_EQ(dropped[0], items[2]);
    EXPECT_EQ(c.released, 3);  // the release action runs before the drop
    EXPECT_EQ(pool.CountAll(), 2u);
    // Sends the two kept items to the list, which then holds all three for deletion.
    pool.Clear();
    for (Item* i : dropped) delete i;
}

TEST(ObjectPool, WithoutCollectionCheckAndNonHashableItems) {
    // Has == but no hash, so the duplicate check must work by comparing. It also finds a copy, as
    // p is released by value.
    struct Plain {
        int v;
        bool operator==(const Plain& o) const { return v == o.v; }
    };
    int next = 0;
    engine::ObjectPool<Plain> checked([&] { return Plain{++next}; });
    Plain p = checked.Get();
    checked.Release(p);
    EXPECT_THROW(checked.Release(p), engine::PoolReleaseError);

    // The three empty actions must be accepted, and the final false turns the duplicate check off,
    // so one pointer can be kept twice.
    engine::ObjectPool<std::shared_ptr<int>> unchecked([] { return std::make_shared<int>(1); }, {}, {}, {}, false);
    auto s = unchecked.Get();
    unchecked.Release(s);
    EXPECT_NO_THROW(unchecked.Release(s));
    EXPECT_EQ(unchecked.CountInactive(), 2u);
}

}  // namespace
