/*
 * Moves an iterator over a table's data rows by refilling the table's shared row; passing the last
 * row only advances the index, and each begin() runs the start action again.
 */
#include "client/content/json/ConfigRowSequence.h"

#include "client/content/json/ConfigTable.h"

namespace KrelGame::Utilities {

ConfigRowSequence::iterator::iterator(ConfigTable* table, int32_t count) : table_(table), count_(count) {
    if (count_ > 0) row_ = &table_->UseRowByIndex(0);
}

ConfigRowSequence::iterator& ConfigRowSequence::iterator::operator++() {
    if (++index_ < count_) row_ = &table_->UseRowByIndex(index_);
    return *this;
}

ConfigRowSequence::iterator ConfigRowSequence::begin() {
    if (start_ && !start_()) return iterator(table_, 0);
    return iterator(table_, table_->Count());
}

}  // namespace KrelGame::Utilities
