#include "engine/ui/Label.h"

#include "engine/ui/Layout.h"
#include "engine/ui/RichLabel.h"
#include "engine/ui/TextMetric.h"

namespace engine {

void Label::Changed() {
    SetAllDirty();
    if (isActiveAndEnabled()) LayoutRebuilder::MarkLayoutForRebuild(rectTransform());
}

void Label::SetText(std::string_view text) {
    if (text == text_) return;
    text_ = std::string(text);
    Changed();
}

void Label::SetFontSize(float v) {
    fontSize_ = v > 0 ? v : 0;
    Changed();
}

void Label::SetLineSpacing(float v) {
    lineSpacing_ = v;
    Changed();
}

float Label::preferredWidth() const { return text_metric::PreferredSize(MeasuredText(), fontSize_, lineSpacing_).x; }
float Label::preferredHeight() const { return text_metric::PreferredSize(MeasuredText(), fontSize_, lineSpacing_).y; }

std::string RichLabel::MeasuredText() const {
    // Tags ("<b>", "<color=#fff>", "</size>") are dropped; a lone "<" stays.
    const std::string& t = text();
    std::string out;
    out.reserve(t.size());
    for (size_t i = 0; i < t.size(); ++i) {
        if (t[i] == '<') {
            size_t close = t.find('>', i + 1);
            if (close != std::string::npos && close > i + 1 && t.find('<', i + 1) > close) {
                i = close;
                continue;
            }
        }
        out += t[i];
    }
    return out;
}

}  // namespace engine
