/*
 * Keeps the characters of a font as a sorted list of separate ranges, so a lookup is one binary
 * search. Parse checks the shape of the JSON and hands the pairs to SetCharacterRanges, which puts
 * them in the order HasCharacter depends on. A refused list leaves ranges_ as it was.
 */
#include "engine/content/Font.h"

#include <algorithm>

namespace engine {

bool Font::SetCharacterRanges(std::vector<std::pair<uint32_t, uint32_t>> ranges, std::string& error) {
    for (auto& [a, b] : ranges) {
        if (a > b || b > 0x10FFFF) {
            error = "bad character range [" + std::to_string(a) + ", " + std::to_string(b) + "]";
            return false;
        }
    }
    // Sorting by first code point lets one pass merge overlapping and adjacent ranges: [97,110],
    // [65,90], [91,96] become [65,110]. The + 1 cannot overflow, since each end was checked
    // against 0x10FFFF.
    std::sort(ranges.begin(), ranges.end());
    std::vector<std::pair<uint32_t, uint32_t>> merged;
    for (auto& r : ranges) {
        if (!merged.empty() && r.first <= merged.back().second + 1)
            merged.back().second = std::max(merged.back().second, r.second);
        else
            merged.push_back(r);
    }
    ranges_ = std::move(merged);
    return true;
}

bool Font::HasCharacter(uint32_t cp) const {
    if (ranges_.empty()) return true;
    // Pairing cp with UINT32_MAX finds the first range starting after cp, so only the one before
    // it can hold cp. With [65,90] and [97,122], 95 lands on [65,90] and fails, as 90 < 95.
    auto it = std::upper_bound(ranges_.begin(), ranges_.end(), std::make_pair(cp, UINT32_MAX));
    return it != ranges_.begin() && std::prev(it)->second >= cp;
}

std::shared_ptr<Font> Font::Parse(const std::string& name, nlohmann::json j, std::string& error) {
    auto font = std::make_shared<Font>(j);
    font->SetName(name);
    auto it = j.find("characters");
    if (it == j.end() || it->is_null()) return font;
    auto refuse = [&](const std::string& why) {
        error = "font \"" + name + "\": " + why;
        return nullptr;
    };
    if (!it->is_array()) return refuse("\"characters\" is not a list of [first, last] ranges");
    std::vector<std::pair<uint32_t, uint32_t>> ranges;
    for (const auto& r : *it) {
        if (!r.is_array() || r.size() != 2 || !r[0].is_number_unsigned() || !r[1].is_number_unsigned())
            return refuse("a range is not [first, last] with two code points");
        const uint64_t a = r[0].get<uint64_t>(), b = r[1].get<uint64_t>();
        // Checked in 64 bits before narrowing; otherwise 0x100000041 would pass as 0x41.
        if (a > 0x10FFFF || b > 0x10FFFF) return refuse("a code point is beyond U+10FFFF");
        ranges.emplace_back(uint32_t(a), uint32_t(b));
    }
    std::string why;
    if (!font->SetCharacterRanges(std::move(ranges), why)) return refuse(why);
    return font;
}

}  // namespace engine
