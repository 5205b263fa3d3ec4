/*
 * Keeps the items in a vector used as a ring: head is the index of the first item, tail the index
 * the next AddTail writes to, and both wrap at the vector's size. Both add methods call Grow
 * first, so a slot is free before an index moves. Adding, removing and clearing raise version,
 * which an iterator compares with the value it saved.
 */
#pragma once
// A double-ended queue on a ring buffer. Enumeration sees the items from head
// to tail; changing the queue while enumerating it is an error.
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <stdexcept>
#include <utility>
#include <vector>

template <class T>
class Deque {
public:
    Deque() = default;
    // A capacity of 0 is allowed; the first add then allocates.
    explicit Deque(int32_t capacity) {
        if (capacity < 0) throw std::invalid_argument("capacity must not be negative");
        items.resize(static_cast<size_t>(capacity));
    }

    int32_t Count() const { return count; }
    int32_t Capacity() const { return static_cast<int32_t>(items.size()); }

    void AddTail(T item) {
        Grow();
        items[tail] = std::move(item);
        tail = (tail + 1) % items.size();
        ++count;
        ++version;
    }
    void AddHead(T item) {
        Grow();
        // The size is added before subtracting 1 because the index is unsigned: with 4 slots, head
        // 0 moves to 3.
        head = (head + items.size() - 1) % items.size();
        items[head] = std::move(item);
        ++count;
        ++version;
    }
    T RemoveTail() {
        if (count == 0) throw std::out_of_range("Empty Queue");
        tail = (tail + items.size() - 1) % items.size();
        // Puts a default value in the slot, so a shared_ptr, say, is not kept alive by a removed
        // entry.
        T item = std::exchange(items[tail], T{});
        --count;
        ++version;
        return item;
    }
    T RemoveHead() {
        if (count == 0) throw std::out_of_range("Empty Queue");
        T item = std::exchange(items[head], T{});
        head = (head + 1) % items.size();
        --count;
        ++version;
        return item;
    }
    // A default value when empty.
    T GetTail() const { return count == 0 ? T{} : items[(tail + items.size() - 1) % items.size()]; }
    T GetHead() const { return count == 0 ? T{} : items[head]; }

    // Resets the occupied slots but keeps the capacity. With no storage, count is 0 and the modulo
    // by zero is not reached.
    void Clear() {
        for (int32_t i = 0; i < count; ++i) items[(head + size_t(i)) % items.size()] = T{};
        head = tail = 0;
        count = 0;
        ++version;
    }

    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using pointer = const T*;
        using reference = const T&;

        const_iterator(const Deque* d, int32_t i) : d_(d), i_(i), version_(d->version) {}
        reference operator*() const {
            Check();
            return d_->items[(d_->head + size_t(i_)) % d_->items.size()];
        }
        pointer operator->() const { return &**this; }
        const_iterator& operator++() {
            Check();
            ++i_;
            return *this;
        }
        // Compares positions only; the version check happens on dereference and increment.
        bool operator==(const const_iterator& o) const { return i_ == o.i_; }

    private:
        void Check() const {
            if (version_ != d_->version) throw std::logic_error("Collection was modified; enumeration operation may not execute.");
        }
        const Deque* d_;
        int32_t i_;
        uint64_t version_;
    };
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, count); }

private:
    // head equals tail both when empty and when full, so count decides. A full ring of 4 grows to
    // (4 + 1) * 2 = 10; with head at 2, slots 2, 3, 0, 1 move to 0 to 3 and tail becomes 4.
    void Grow() {
        if (size_t(count) < items.size()) return;
        size_t capacity = items.empty() ? 4 : (size_t(count) + 1) * 2;
        std::vector<T> grown(capacity);
        for (int32_t i = 0; i < count; ++i) grown[size_t(i)] = std::move(items[(head + size_t(i)) % items.size()]);
        items = std::move(grown);
        head = 0;
        tail = size_t(count) % items.size();
    }

    std::vector<T> items;
    size_t head = 0;
    size_t tail = 0;
    int32_t count = 0;
    uint64_t version = 0;
};
