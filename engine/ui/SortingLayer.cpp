/*
 * Keeps one process-wide ordered list of layer names and answers from it: an id is computed from
 * the name alone, while a value is the name's place in the list. Reordering through SetLayers thus
 * changes values but keeps ids.
 */
#include "engine/ui/SortingLayer.h"

#include <algorithm>

namespace engine {
namespace {
std::vector<std::string>& Names() {
    static std::vector<std::string> names{"Default", "TopLayer"};
    return names;
}
// A stable positive id per name; "Default" is 0.
int32_t IdOf(std::string_view name) {
    if (name == "Default") return 0;
    uint32_t h = 2166136261u;
    for (unsigned char c : name) h = (h ^ c) * 16777619u;
    // The mask drops the sign bit, and the set low bit keeps the id off 0, which belongs to
    // Default.
    return int32_t(h & 0x7fffffff) | 1;
}
}  // namespace

std::vector<SortingLayer::Layer> SortingLayer::layers() {
    std::vector<Layer> out;
    int32_t v = 0;
    for (const auto& n : Names()) out.push_back({IdOf(n), n, v++});
    return out;
}

int32_t SortingLayer::NameToID(std::string_view name) {
    for (const auto& n : Names())
        if (n == name) return IdOf(n);
    return 0;
}

std::string SortingLayer::IDToName(int32_t id) {
    for (const auto& n : Names())
        if (IdOf(n) == id) return n;
    return {};
}

bool SortingLayer::IsValid(int32_t id) { return !IDToName(id).empty(); }

int32_t SortingLayer::GetLayerValueFromID(int32_t id) {
    int32_t v = 0;
    for (const auto& n : Names()) {
        if (IdOf(n) == id) return v;
        ++v;
    }
    return 0;
}

void SortingLayer::SetLayers(const std::vector<std::string>& names) {
    std::vector<std::string> out;
    // Default is put first only when missing: {A, A, empty} becomes {Default, A}, while a Default
    // given later in the list keeps its place.
    if (std::find(names.begin(), names.end(), "Default") == names.end()) out.push_back("Default");
    for (const auto& n : names)
        if (!n.empty() && std::find(out.begin(), out.end(), n) == out.end()) out.push_back(n);
    Names() = std::move(out);
}

void SortingLayer::ResetForTests() { Names() = {"Default", "TopLayer"}; }

}  // namespace engine
