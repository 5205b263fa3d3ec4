#pragma once
// An ordered list of pointers where each item remembers its own slot, so that
// adding, finding and removing cost the same however long the list is. A
// removal leaves a hole; holes are closed on the next ordered read (or once
// they are half the list), which renumbers the slots in one pass.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine::detail {

// `SlotOf{}(item)` answers a reference to the item's slot number.
template <class T, class SlotOf>
class SlotList {
public:
    static constexpr size_t kNone = SIZE_MAX;

    void Add(T* item) {
        SlotOf{}(item) = items_.size();
        items_.push_back(item);
        ++live_;
    }
    bool Contains(const T* item) const {
        const size_t s = SlotOf{}(item);
        return s < items_.size() && items_[s] == item;
    }
    bool Remove(const T* item) {
        if (!Contains(item)) return false;
        items_[SlotOf{}(item)] = nullptr;
        SlotOf{}(item) = kNone;
        --live_;
        if (++holes_ > 32 && holes_ * 2 > items_.size()) Compact();
        return true;
    }
    // In order, without holes.
    const std::vector<T*>& Items() const {
        if (holes_) const_cast<SlotList*>(this)->Compact();
        return items_;
    }
    size_t size() const { return live_; }
    bool empty() const { return live_ == 0; }
    T* At(size_t index) const { return index < live_ ? Items()[index] : nullptr; }
    // Position among the live items; kNone when absent.
    size_t IndexOf(const T* item) const {
        if (!Contains(item)) return kNone;
        Items();
        return SlotOf{}(item);
    }
    void MoveTo(const T* item, size_t index) {
        if (!Contains(item)) return;
        Compact();
        const size_t from = SlotOf{}(item);
        index = std::min(index, items_.size() - 1);
        if (from < index) std::rotate(items_.begin() + from, items_.begin() + from + 1, items_.begin() + index + 1);
        else if (from > index) std::rotate(items_.begin() + index, items_.begin() + from, items_.begin() + from + 1);
        Renumber(std::min(from, index), std::max(from, index) + 1);
    }
    // Forgets every item (their slots are left as they are).
    void Clear() {
        items_.clear();
        live_ = 0;
        holes_ = 0;
    }

private:
    void Compact() {
        if (!holes_) return;
        size_t out = 0;
        for (size_t i = 0; i < items_.size(); ++i) {
            if (!items_[i]) continue;
            items_[out] = items_[i];
            SlotOf{}(items_[out]) = out;
            ++out;
        }
        items_.resize(out);
        holes_ = 0;
    }
    void Renumber(size_t from, size_t to) {
        for (size_t i = from; i < to; ++i) SlotOf{}(items_[i]) = i;
    }

    std::vector<T*> items_;
    size_t live_ = 0;
    size_t holes_ = 0;
};

}  // namespace engine::detail
