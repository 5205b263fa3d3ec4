/*
 * Looks up ids and names by scanning the pair list in order, while Map keeps a separate name index
 * built from that list.
 */
#include "client/startup/Client/ConfigurableEnum.h"

const EnumPair* ConfigurableEnum::Find(int32_t id) const {
    // The returned pointer refers into Pairs, so an Add that reallocates the vector invalidates
    // it.
    for (const auto& p : Pairs)
        if (p.Id == id) return &p;
    return nullptr;
}

const EnumPair* ConfigurableEnum::Find(std::string_view name) const {
    for (const auto& p : Pairs)
        if (p.Name == name) return &p;
    return nullptr;
}

std::optional<std::string> ConfigurableEnum::operator[](int32_t id) const {
    const EnumPair* p = Find(id);
    return p ? std::optional<std::string>(p->Name) : std::nullopt;
}

std::optional<int32_t> ConfigurableEnum::operator[](std::string_view name) const {
    const EnumPair* p = Find(name);
    return p ? std::optional<int32_t>(p->Id) : std::nullopt;
}

const std::unordered_map<std::string, int32_t>& ConfigurableEnum::Map() const {
    if (!_map) {
        _map.emplace();
        _map->reserve(Pairs.size());
        // emplace keeps the first of repeated names, matching Find.
        for (const auto& p : Pairs) _map->emplace(p.Name, p.Id);
    }
    return *_map;
}

void ConfigurableEnum::Add(std::string_view name) {
    if (Find(name)) return;
    // MaxId starts at -1, so the first added name gets 0.
    ++MaxId;
    Pairs.push_back(EnumPair{std::string(name), MaxId, 0});
}
