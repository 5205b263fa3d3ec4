#pragma once
// A many-word matcher over UTF-8 bytes: every added word is found in one pass
// over the text, whatever the number of words (a trie with failure links).
// Matching is exact on bytes; since UTF-8 lead and continuation bytes never
// mix, a word made of whole characters only matches whole characters.
// Overlapping and nested matches are all masked, one mask per character.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class WordMatcher {
public:
    WordMatcher();
    // An empty word is ignored. Words added after a search take effect at the
    // next search.
    void AddKey(std::string_view word);
    bool HasBadWord(std::string_view text) const;
    // The text with every character of every found word replaced by `mask`.
    std::string Replace(std::string_view text, char mask) const;
    size_t WordCount() const { return words_; }

private:
    struct Node {
        // Sorted by byte; small in practice, a binary search past a few.
        std::vector<std::pair<uint8_t, int32_t>> next;
        int32_t fail = 0;
        int32_t own = 0;      // length of the word ending exactly here, or 0
        int32_t longest = 0;  // longest word ending here, own or by failure links
    };
    int32_t Child(int32_t node, uint8_t byte) const;
    int32_t Step(int32_t node, uint8_t byte) const;
    void Build() const;

    mutable std::vector<Node> nodes_;
    mutable bool built_ = true;
    size_t words_ = 0;
};
