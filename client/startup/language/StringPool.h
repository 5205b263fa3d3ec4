#pragma once
// One shared copy of every distinct string-table text for the whole run.
#include <string>
#include <string_view>
#include <unordered_set>

namespace KrelGame::Language {

class StringPool {
public:
    // A view that stays valid for the run.
    static std::string_view Intern(std::string_view text) {
        auto& pool = Pool();
        auto it = pool.find(text);
        if (it == pool.end()) it = pool.emplace(text).first;
        return *it;
    }
    static size_t Size() { return Pool().size(); }

private:
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    static std::unordered_set<std::string, Hash, std::equal_to<>>& Pool() {
        // Never freed: views into it are handed out for the whole run.
        static auto* pool = new std::unordered_set<std::string, Hash, std::equal_to<>>();
        return *pool;
    }
};

}  // namespace KrelGame::Language
