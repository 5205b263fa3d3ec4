#pragma once
// A plain interface text label. Its mesh, preferred size and character positions all come from the text generator
// over its rectangle, so there is one layout of a text.
#include <memory>
#include <string>
#include <string_view>

#include "engine/content/Font.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/TextGenerator.h"

namespace engine {

class Label : public Graphic, public ILayoutElement {
public:
    Label() : Label(false) {}
    const std::string& text() const { return text_; }
    void SetText(std::string_view text);
    float fontSize() const { return fontSize_; }
    void SetFontSize(float v);
    float lineSpacing() const { return lineSpacing_; }
    void SetLineSpacing(float v);
    // Null: the built-in font.
    const std::shared_ptr<Font>& font() const { return font_; }
    void SetFont(std::shared_ptr<Font> f);
    FontStyle fontStyle() const { return fontStyle_; }
    void SetFontStyle(FontStyle v);
    TextAnchor alignment() const { return alignment_; }
    void SetAlignment(TextAnchor v);
    bool supportRichText() const { return richText_; }
    void SetSupportRichText(bool v);
    HorizontalWrapMode horizontalOverflow() const { return horizontalOverflow_; }
    void SetHorizontalOverflow(HorizontalWrapMode v);
    VerticalWrapMode verticalOverflow() const { return verticalOverflow_; }
    void SetVerticalOverflow(VerticalWrapMode v);
    bool resizeTextForBestFit() const { return bestFit_; }
    void SetResizeTextForBestFit(bool v);
    int resizeTextMinSize() const { return bestFitMin_; }
    void SetResizeTextMinSize(int v);
    int resizeTextMaxSize() const { return bestFitMax_; }
    void SetResizeTextMaxSize(int v);

    // Canvas pixels per unit of this label (its root canvas's scale factor; 1 without a canvas).
    float pixelsPerUnit() const;
    // The settings for laying the text out in a rectangle of that size.
    TextGenerationSettings GetGenerationSettings(Vector2 extents) const;
    // The layout over the current rectangle (made now when the text, settings or size changed).
    const TextGenerator& cachedTextGenerator() const;

    float preferredWidth() const override;
    float preferredHeight() const override;
    float minWidth() const override { return 0; }
    float minHeight() const override { return 0; }

    // The text as laid out: markup left out when rich text is on.
    std::string DisplayedText() const;

    // Builds the mesh from the layout over the rectangle; a subclass may lay out its own way and build from that
    // layout with FillMesh.
    void OnPopulateMesh(VertexHelper& vh) override;

protected:
    // Rich text is off by default on the plain label (its markup shows as text), on for the rich one.
    explicit Label(bool richText) : richText_(richText) { maskable_ = true; }
    // Quads of `gen` that belong to mesh `meshIndex` into `vh`, scaled back to units.
    void FillMesh(const TextGenerator& gen, VertexHelper& vh, int meshIndex = 0) const;
    // Rich labels add what their sprites resolve to.
    virtual void AddGenerationSettings(TextGenerationSettings&) const {}
    // A change of text or settings: a new layout, mesh and preferred size.
    void Changed();
    bool propertiesChanged_ = true;

private:
    std::string text_;
    float fontSize_ = 14;
    float lineSpacing_ = 1;
    std::shared_ptr<Font> font_;
    FontStyle fontStyle_ = FontStyle::Normal;
    TextAnchor alignment_ = TextAnchor::UpperLeft;
    bool richText_;
    HorizontalWrapMode horizontalOverflow_ = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow_ = VerticalWrapMode::Truncate;
    bool bestFit_ = false;
    int bestFitMin_ = 10;
    int bestFitMax_ = 40;
    mutable TextGenerator generator_;
    mutable TextGenerator layoutGenerator_;  // preferred sizes: keeps the drawn layout's cache
};

}  // namespace engine
