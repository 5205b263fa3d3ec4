#include "client/script/Utility/WordFilter.h"

#include <charconv>
#include <stdexcept>

#include "client/content/json/JsonManager.h"
#include "client/content/resource/Loader/ResourceModule.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"

using KrelGame::Utilities::ConfigTable;
using KrelGame::Utilities::JsonManager;

namespace {

// The column of that title in the title row; throws when there is none.
size_t Column(const std::vector<ConfigTable::Row>& rows, std::string_view title, const char* table) {
    if (rows.empty()) throw std::runtime_error(std::string(table) + " has no title row");
    const auto& head = rows[0];
    for (size_t i = 0; i < head.size(); ++i)
        if (const std::string* t = head[i].AsText(); t && *t == title) return i;
    throw std::runtime_error(std::string(table) + " has no column \"" + std::string(title) + "\"");
}

const std::string& TextCell(const ConfigTable::Row& row, size_t column, size_t index, const char* table) {
    const std::string* text = column < row.size() ? row[column].AsText() : nullptr;
    if (!text) throw std::runtime_error(std::string(table) + " row " + std::to_string(index) + " holds no text");
    return *text;
}

uint32_t Hex(const std::string& text, size_t index) {
    std::string_view digits = text;
    if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) digits.remove_prefix(2);
    uint32_t value = 0;
    auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
    if (digits.empty() || ec != std::errc() || ptr != digits.data() + digits.size())
        throw std::runtime_error(std::string(WordFilter::kCodeRangesConfigPath) + " row " + std::to_string(index) +
                                 " holds no hexadecimal code: " + text);
    return value;
}

}  // namespace

WordFilter* WordFilter::Instance() {
    if (!_instance) _instance.reset(new WordFilter());
    return _instance.get();
}

bool WordFilter::Initialize() {
    using KrelGame::Resource::ResourceModule;
    return Initialize(ResourceModule::LoadMultiLngConfigBytes(kBadWordsConfigPath),
                      ResourceModule::LoadMultiLngConfigBytes(kCodeRangesConfigPath));
}

bool WordFilter::Initialize(const std::optional<std::vector<uint8_t>>& badWords,
                            const std::optional<std::vector<uint8_t>>& codeRanges) {
    matcher_ = std::make_unique<WordMatcher>();
    try {
        if (!badWords) throw std::runtime_error(std::string(kBadWordsConfigPath) + " is missing");
        const auto rows = JsonManager::ReadRows(std::span<const uint8_t>(*badWords));
        const size_t column = Column(rows, "string", kBadWordsConfigPath);
        for (size_t i = 1; i < rows.size(); ++i) matcher_->AddKey(TextCell(rows[i], column, i, kBadWordsConfigPath));

        if (!codeRanges) throw std::runtime_error(std::string(kCodeRangesConfigPath) + " is missing");
        const auto ranges = JsonManager::ReadRows(std::span<const uint8_t>(*codeRanges));
        const size_t from = Column(ranges, "from", kCodeRangesConfigPath);
        const size_t to = Column(ranges, "to", kCodeRangesConfigPath);
        _coderanges.clear();
        for (size_t i = 1; i < ranges.size(); ++i) {
            Range r;
            r.from = Hex(TextCell(ranges[i], from, i, kCodeRangesConfigPath), i);
            r.to = Hex(TextCell(ranges[i], to, i, kCodeRangesConfigPath), i);
            _coderanges.push_back(r);
        }
        return true;
    } catch (const std::exception& e) {
        engine::Log::Error(e.what());
        return false;
    }
}

void WordFilter::Release() {
    if (_instance) _instance->matcher_.reset();
}

bool WordFilter::HasFilterWord(std::string_view text) const {
    if (!matcher_) {
        engine::Log::Warning("[WordFilter]HasFilterWord before the word tables are loaded");
        return false;
    }
    return matcher_->HasBadWord(text);
}

std::string WordFilter::Filter(std::string_view text, char mask) const {
    if (!matcher_) {
        engine::Log::Warning("[WordFilter]Filter before the word tables are loaded");
        return std::string(text);
    }
    return matcher_->Replace(text, mask);
}

bool WordFilter::HasNontext(std::string_view text) const {
    // Character codes as the tables count them: UTF-16 units.
    for (char16_t unit : engine::ToUtf16(text)) {
        bool inside = false;
        for (const Range& r : _coderanges) {
            if (unit >= r.from && unit <= r.to) {
                inside = true;
                break;
            }
        }
        if (!inside) return true;
    }
    return false;
}
