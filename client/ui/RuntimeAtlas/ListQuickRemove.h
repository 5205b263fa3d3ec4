#pragma once
// Constant-time removal from a list whose order does not matter.
#include <cstddef>
#include <utility>
#include <vector>

struct ListQuickRemove {
    // The last element, removed.
    template <class T>
    static T Pop(std::vector<T>& list) {
        T last = std::move(list.back());
        list.pop_back();
        return last;
    }
    // The last element takes slot `idx` (when that slot still exists).
    template <class T>
    static void QuickRemoveAt(std::vector<T>& list, size_t idx) {
        T last = Pop(list);
        if (idx < list.size()) list[idx] = std::move(last);
    }
};
