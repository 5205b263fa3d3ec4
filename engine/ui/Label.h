#pragma once
// A plain interface text label: a graphic whose preferred size comes from
// the canvas's fixed per-character metric.
#include <string>
#include <string_view>

#include "engine/ui/Graphic.h"

namespace engine {

class Label : public Graphic, public ILayoutElement {
public:
    Label() { maskable_ = true; }
    const std::string& text() const { return text_; }
    void SetText(std::string_view text);
    float fontSize() const { return fontSize_; }
    void SetFontSize(float v);
    float lineSpacing() const { return lineSpacing_; }
    void SetLineSpacing(float v);

    float preferredWidth() const override;
    float preferredHeight() const override;
    float minWidth() const override { return 0; }
    float minHeight() const override { return 0; }

    // The text as drawn: what the metric measures (a rich label's markup left out).
    std::string DisplayedText() const { return MeasuredText(); }

    void OnPopulateMesh(VertexHelper& vh) override;

protected:
    // The text as measured (markup removed by the rich label).
    virtual std::string MeasuredText() const { return text_; }
    void Changed();

private:
    std::string text_;
    float fontSize_ = 14;
    float lineSpacing_ = 1;
};

}  // namespace engine
