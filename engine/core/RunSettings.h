#pragma once
// Free-form "app:KEY=VALUE" run settings: values the client's own code looks
// up by key (the engine gives them no meaning). Thread-safe.
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class RunSettings {
public:
    static constexpr std::string_view kSettingPrefix = "app:";

    static void Set(std::string_view key, std::string_view value);
    // The value given for `key`, or none when it was not set.
    static std::optional<std::string> Get(std::string_view key);
    static void Remove(std::string_view key);
    static void Clear();
};

}  // namespace engine
