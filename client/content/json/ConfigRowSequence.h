#pragma once
// A lazy walk over a table's data rows through the table's one shared row.
// The first step (begin) runs the optional start action, then fixes the row
// count; each step refills the shared row. Single pass.
#include <cstdint>
#include <functional>
#include <iterator>

namespace KrelGame::Utilities {

class ConfigTable;
class ConfigRow;

class ConfigRowSequence {
public:
    // `start` runs at the first step; false yields nothing.
    explicit ConfigRowSequence(ConfigTable* table, std::function<bool()> start = {})
        : table_(table), start_(std::move(start)) {}

    class iterator {
    public:
        using value_type = ConfigRow;
        using difference_type = std::ptrdiff_t;
        iterator() = default;
        ConfigRow& operator*() const { return *row_; }
        ConfigRow* operator->() const { return row_; }
        iterator& operator++();
        void operator++(int) { ++*this; }
        bool operator==(std::default_sentinel_t) const { return index_ >= count_; }

    private:
        friend class ConfigRowSequence;
        iterator(ConfigTable* table, int32_t count);
        ConfigTable* table_ = nullptr;
        ConfigRow* row_ = nullptr;
        int32_t index_ = 0;
        int32_t count_ = 0;
    };

    iterator begin();
    std::default_sentinel_t end() const { return {}; }

private:
    ConfigTable* table_;
    std::function<bool()> start_;
};

}  // namespace KrelGame::Utilities
