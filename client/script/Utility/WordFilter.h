#pragma once
// The bad-word and allowed-character filter, loaded from the configuration
// tables "string/BadWords" (column "string") and "string/CodeRanges"
// (columns "from", "to": hexadecimal character codes, both inclusive).
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "client/script/Utility/WordMatcher.h"

class WordFilter {
public:
    static constexpr const char* kBadWordsConfigPath = "string/BadWords";
    static constexpr const char* kCodeRangesConfigPath = "string/CodeRanges";

    struct Range {
        uint32_t from = 0;
        uint32_t to = 0;
    };

    static WordFilter* Instance();
    // Loads both tables in the current language's form. A failure is logged
    // and gives false; what was read so far stays.
    bool Initialize();
    // The same from table bytes already at hand (a missing table is an error).
    bool Initialize(const std::optional<std::vector<uint8_t>>& badWords,
                    const std::optional<std::vector<uint8_t>>& codeRanges);
    bool IsInitialized() const { return matcher_ != nullptr; }
    // Drops the matcher; the code ranges stay for HasNontext.
    static void Release();
    // Whether a matcher is loaded.
    static bool Exists() { return _instance && _instance->matcher_; }

    // Without a loaded matcher: false and the text unchanged, with a warning.
    bool HasFilterWord(std::string_view text) const;
    std::string Filter(std::string_view text, char mask) const;
    // Some character lies in none of the code ranges (false for "").
    bool HasNontext(std::string_view text) const;

    const std::vector<Range>& CodeRanges() const { return _coderanges; }
    static void ResetForTests() { _instance.reset(); }

private:
    std::unique_ptr<WordMatcher> matcher_;
    std::vector<Range> _coderanges;
    static inline std::unique_ptr<WordFilter> _instance;
};
