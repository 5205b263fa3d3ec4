#include "client/script/Utility/WordMatcher.h"

#include <algorithm>
#include <deque>

WordMatcher::WordMatcher() : nodes_(1) {}

int32_t WordMatcher::Child(int32_t node, uint8_t byte) const {
    const auto& next = nodes_[size_t(node)].next;
    auto it = std::lower_bound(next.begin(), next.end(), byte,
                               [](const std::pair<uint8_t, int32_t>& e, uint8_t b) { return e.first < b; });
    return it != next.end() && it->first == byte ? it->second : -1;
}

void WordMatcher::AddKey(std::string_view word) {
    if (word.empty()) return;
    int32_t node = 0;
    for (char ch : word) {
        const uint8_t byte = uint8_t(ch);
        int32_t child = Child(node, byte);
        if (child < 0) {
            child = int32_t(nodes_.size());
            nodes_.emplace_back();
            auto& next = nodes_[size_t(node)].next;
            auto it = std::lower_bound(next.begin(), next.end(), byte,
                                       [](const std::pair<uint8_t, int32_t>& e, uint8_t b) { return e.first < b; });
            next.insert(it, {byte, child});
        }
        node = child;
    }
    auto& end = nodes_[size_t(node)];
    if (end.own == 0) ++words_;
    end.own = int32_t(word.size());
    built_ = false;
}

void WordMatcher::Build() const {
    // Breadth first, so that a node's failure target is final before it is read.
    std::deque<int32_t> queue;
    nodes_[0].longest = 0;
    for (auto [byte, child] : nodes_[0].next) {
        nodes_[size_t(child)].fail = 0;
        nodes_[size_t(child)].longest = nodes_[size_t(child)].own;
        queue.push_back(child);
    }
    while (!queue.empty()) {
        const int32_t node = queue.front();
        queue.pop_front();
        for (auto [byte, child] : nodes_[size_t(node)].next) {
            int32_t f = nodes_[size_t(node)].fail;
            int32_t target = Child(f, byte);
            while (target < 0 && f != 0) {
                f = nodes_[size_t(f)].fail;
                target = Child(f, byte);
            }
            Node& c = nodes_[size_t(child)];
            c.fail = target >= 0 ? target : 0;
            c.longest = std::max(c.own, nodes_[size_t(c.fail)].longest);
            queue.push_back(child);
        }
    }
    built_ = true;
}

int32_t WordMatcher::Step(int32_t node, uint8_t byte) const {
    for (;;) {
        const int32_t child = Child(node, byte);
        if (child >= 0) return child;
        if (node == 0) return 0;
        node = nodes_[size_t(node)].fail;
    }
}

bool WordMatcher::HasBadWord(std::string_view text) const {
    if (!built_) Build();
    int32_t node = 0;
    for (char ch : text) {
        node = Step(node, uint8_t(ch));
        if (nodes_[size_t(node)].longest > 0) return true;
    }
    return false;
}

std::string WordMatcher::Replace(std::string_view text, char mask) const {
    if (!built_) Build();
    // The longest word ending at each byte covers the shorter ones ending there.
    std::vector<bool> covered(text.size(), false);
    bool any = false;
    int32_t node = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        node = Step(node, uint8_t(text[i]));
        const int32_t len = nodes_[size_t(node)].longest;
        if (len == 0) continue;
        any = true;
        for (size_t k = i + 1 - size_t(len); k <= i; ++k) covered[k] = true;
    }
    if (!any) return std::string(text);
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        // One character: a lead byte and its continuation bytes.
        size_t j = i + 1;
        while (j < text.size() && (uint8_t(text[j]) & 0xC0) == 0x80) ++j;
        bool hit = false;
        for (size_t k = i; k < j; ++k) hit = hit || covered[k];
        if (hit)
            out.push_back(mask);
        else
            out.append(text.substr(i, j - i));
        i = j;
    }
    return out;
}
