/*
 * Keeps one process-wide string map behind a single mutex. Get returns a copy made under the lock,
 * so a later Set or Clear can't change what a caller already holds.
 */
#include "engine/core/RunSettings.h"

#include <map>
#include <mutex>

namespace engine {
namespace {

std::mutex& Mutex() {
    static std::mutex m;
    return m;
}

// The transparent comparator std::less<> lets find take a string_view without building a
// std::string first.
std::map<std::string, std::string, std::less<>>& Values() {
    static std::map<std::string, std::string, std::less<>> v;
    return v;
}

}  // namespace

void RunSettings::Set(std::string_view key, std::string_view value) {
    std::lock_guard lock(Mutex());
    Values()[std::string(key)] = std::string(value);
}

std::optional<std::string> RunSettings::Get(std::string_view key) {
    std::lock_guard lock(Mutex());
    auto it = Values().find(key);
    if (it == Values().end()) return std::nullopt;
    return it->second;
}

void RunSettings::Remove(std::string_view key) {
    std::lock_guard lock(Mutex());
    auto it = Values().find(key);
    if (it != Values().end()) Values().erase(it);
}

void RunSettings::Clear() {
    std::lock_guard lock(Mutex());
    Values().clear();
}

}  // namespace engine
