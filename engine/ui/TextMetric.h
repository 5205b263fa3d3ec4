#pragma once
// The fixed text metric of the headless canvas: every UTF-16 unit of a line
// is half the font size wide, a line is the font size tall.
#include <algorithm>
#include <string_view>

#include "engine/core/Text.h"
#include "engine/math/Vector2.h"

namespace engine::text_metric {

constexpr float kAdvance = 0.5f;  // of the font size, per UTF-16 unit

// Width of the longest line and height of all lines ("\n" separates them).
inline Vector2 PreferredSize(std::string_view text, float fontSize, float lineSpacing = 1.0f) {
    if (text.empty()) return Vector2::zero;
    size_t longest = 0, lines = 1, start = 0;
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == '\n') {
            longest = std::max(longest, Utf16Length(text.substr(start, i - start)));
            if (i < text.size()) ++lines;
            start = i + 1;
        }
    }
    return Vector2(float(longest) * fontSize * kAdvance, float(lines) * fontSize * lineSpacing);
}

}  // namespace engine::text_metric
