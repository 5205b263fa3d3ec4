#pragma once
// How pictures are drawn: "pictures=always" draws every frame's pixels (otherwise only frames something reads),
// "glyphs=boxes" draws text as plain boxes (exact-pixel tests) instead of the font's glyphs.
namespace engine {

class PictureSettings {
public:
    static bool picturesAlways() { return always_; }
    static void SetPicturesAlways(bool v) { always_ = v; }
    static bool glyphBoxes() { return boxes_; }
    static void SetGlyphBoxes(bool v) { boxes_ = v; }
    static void ResetForTests() { always_ = boxes_ = false; }

private:
    static inline bool always_ = false;
    static inline bool boxes_ = false;
};

}  // namespace engine
