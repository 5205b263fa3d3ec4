#pragma once
// A table from bundle name to record that keeps the order in which names
// entered it (the lists' order decides the download order) and finds names in
// constant time.
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace KrelGame::AssetBundleModule {

struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};

template <class T>
class OrderedDict {
public:
    using Entry = std::pair<std::string, T>;

    T* Find(std::string_view key) {
        auto it = index_.find(key);
        return it == index_.end() ? nullptr : &entries_[it->second].second;
    }
    const T* Find(std::string_view key) const {
        auto it = index_.find(key);
        return it == index_.end() ? nullptr : &entries_[it->second].second;
    }
    bool Contains(std::string_view key) const { return index_.find(key) != index_.end(); }

    // A known key keeps its place and takes the new value.
    T& Set(std::string key, T value) {
        auto it = index_.find(std::string_view(key));
        if (it != index_.end()) {
            entries_[it->second].second = std::move(value);
            return entries_[it->second].second;
        }
        index_.emplace(key, entries_.size());
        entries_.emplace_back(std::move(key), std::move(value));
        return entries_.back().second;
    }
    bool Remove(std::string_view key) {
        auto it = index_.find(key);
        if (it == index_.end()) return false;
        entries_.erase(entries_.begin() + std::ptrdiff_t(it->second));
        Reindex();
        return true;
    }
    // Removes every entry the predicate selects, keeping the order of the rest.
    template <class P>
    size_t RemoveIf(P pred) {
        size_t before = entries_.size();
        std::erase_if(entries_, [&](const Entry& e) { return pred(e.first, e.second); });
        if (entries_.size() != before) Reindex();
        return before - entries_.size();
    }
    void Reserve(size_t n) {
        entries_.reserve(n);
        index_.reserve(n);
    }
    void Clear() {
        entries_.clear();
        index_.clear();
    }
    size_t Size() const { return entries_.size(); }
    bool Empty() const { return entries_.empty(); }
    auto begin() { return entries_.begin(); }
    auto end() { return entries_.end(); }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }

private:
    void Reindex() {
        index_.clear();
        for (size_t i = 0; i < entries_.size(); ++i) index_.emplace(entries_[i].first, i);
    }
    std::vector<Entry> entries_;
    std::unordered_map<std::string, size_t, NameHash, std::equal_to<>> index_;
};

}  // namespace KrelGame::AssetBundleModule
