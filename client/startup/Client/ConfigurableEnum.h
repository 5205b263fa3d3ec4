#pragma once
// An editable list of named ids.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct EnumPair {
    std::string Name;
    int32_t Id = 0;
    int32_t Option = 0;
};

class ConfigurableEnum {
public:
    int32_t MaxId = -1;
    std::string EnumName;
    std::vector<EnumPair> Pairs;

    // The first pair with that id or name; null when none.
    const EnumPair* Find(int32_t id) const;
    const EnumPair* Find(std::string_view name) const;
    // Indexers: no name / no id when there is no such pair.
    std::optional<std::string> operator[](int32_t id) const;
    std::optional<int32_t> operator[](std::string_view name) const;
    // Name -> id in list order, built on first use and kept.
    const std::unordered_map<std::string, int32_t>& Map() const;
    // A new name gets MaxId + 1; an existing one changes nothing. The cached
    // map is left as it is.
    void Add(std::string_view name);
    // The editor's validation: the next Map() rebuilds.
    void OnValidate() { _map.reset(); }

private:
    mutable std::optional<std::unordered_map<std::string, int32_t>> _map;
};
