#pragma once
// A font record. Layout never reads the font file (boxes come from the fixed metric); the record only says which
// characters the font has, as code-point ranges: "characters": [[first, last], ...]. Without a list the font has
// every character.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/content/ClassIds.h"
#include "engine/content/RecordAsset.h"

namespace engine {

class Font : public RecordAsset {
public:
    static constexpr int kClassId = ClassId::Font;
    using RecordAsset::RecordAsset;
    int classId() const override { return kClassId; }

    // Reads the record; a malformed range list is refused with an error naming the font.
    static std::shared_ptr<Font> Parse(const std::string& name, nlohmann::json properties, std::string& error);

    // Inclusive code-point ranges, sorted; empty means every character.
    const std::vector<std::pair<uint32_t, uint32_t>>& characterRanges() const { return ranges_; }
    // Replaces the ranges (sorted and merged here); false with `error` set when one is reversed or out of range.
    bool SetCharacterRanges(std::vector<std::pair<uint32_t, uint32_t>> ranges, std::string& error);
    bool HasCharacter(uint32_t codepoint) const;

private:
    std::vector<std::pair<uint32_t, uint32_t>> ranges_;
};

}  // namespace engine
