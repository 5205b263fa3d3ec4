// Text layout: wrapping, truncation, best fit, cursor positions, quads, markup, links, sprites, colour pushes,
// preferred sizes, pixel snapping, the vertices-dirty notice, fonts and bad input.
#include <gtest/gtest.h>

#include <random>

#include "UiFixture.h"
#include "engine/content/AssetReaders.h"
#include "engine/content/ClassIds.h"
#include "engine/content/Font.h"
#include "engine/content/RichTextAssets.h"
#include "engine/core/Text.h"
#include "engine/ui/Label.h"
#include "engine/ui/RichLabel.h"
#include "engine/ui/RichSubMesh.h"
#include "engine/ui/TextGenerator.h"

using namespace engine;
using krel::test::UiFixture;

namespace {

// Size 20: a = 10 per UTF-16 unit, h = 20 per line; the extents' upper left at (0, 0).
TextGenerationSettings Settings(Vector2 extents, bool rich = false) {
    TextGenerationSettings s;
    s.fontSize = 20;
    s.richText = rich;
    s.generationExtents = extents;
    // The pivot at the left and top puts the rectangle's upper left at the origin, so cursors
    // start at x 0 and line tops run 0, -20, -40.
    s.pivot = Vector2(0, 1);
    return s;
}

// Each line's text, from its first character to the next line's.
std::vector<std::string> Lines(const TextGenerator& g) {
    std::vector<std::string> out;
    for (int l = 0; l < g.lineCount(); ++l) {
        const int from = g.lines()[size_t(l)].startCharIdx;
        // The last line has no successor and ends at the visible count, so characters cut off by
        // truncation are left out.
        const int to = l + 1 < g.lineCount() ? g.lines()[size_t(l) + 1].startCharIdx : g.characterCountVisible();
        std::u16string u;
        // Units are gathered first and converted once per line, because an emoji's two surrogates
        // sit in two entries and mean nothing when converted singly.
        for (int i = from; i < to; ++i) u += char16_t(g.characters()[size_t(i)].unit);
        out.push_back(FromUtf16(u));
    }
    return out;
}

}  // namespace

TEST(TextGeneratorTest, WrapsAtSpacesWideCharactersAndLongWords) {
    struct Case {
        const char* text;
        float width;
        std::vector<std::string> lines;
    };
    // A width of 50 holds five units. "abc def" needs 70, so it breaks after the space, which
    // stays on the first line; the twelve letters have no space and are cut 5, 5 and 2. In the
    // emoji case "ab" takes 20 and the pair another 20, over the limit of 30, so the whole pair
    // moves down.
    const Case cases[] = {
        {"abc def", 50, {"abc ", "def"}},
        {"\xE4\xBD\xA0\xE5\xA5\xBD" "ab", 30, {"\xE4\xBD\xA0\xE5\xA5\xBD", "ab"}},
        {"abcdefghijkl", 50, {"abcde", "fghij", "kl"}},
        {"a\nb", 50, {"a\n", "b"}},
        {"ab cd ef", 1000, {"ab cd ef"}},
        // An emoji is two units and is never split.
        {"ab\xF0\x9F\x98\x80", 30, {"ab", "\xF0\x9F\x98\x80"}},
    };
    // One generator serves all the cases, so each Populate must replace the lines and characters
    // of the one before.
    TextGenerator g;
    for (const Case& k : cases) {
        g.Populate(k.text, Settings({k.width, 1000}));
        EXPECT_EQ(Lines(g), k.lines) << k.text;
    }
    g.Populate("a\nb", Settings({50, 1000}));
    // The newline counts as a character of its own, at the end of the line it closes.
    EXPECT_EQ(g.characterCount(), 3);
    EXPECT_EQ(g.lineCount(), 2);
}

TEST(TextGeneratorTest, CursorsLinesAndQuadsFollowTheLayout) {
    TextGenerator g;
    // "ab " fills the width of 30 exactly, so the break falls after the space and "cd" starts
    // again at x 0.
    g.Populate("ab cd", Settings({30, 100}));
    ASSERT_EQ(g.characterCount(), 5);
    // "ab " on line 0, "cd" on line 1; every unit 10 wide.
    const float xs[] = {0, 10, 20, 0, 10};
    const int lines[] = {0, 0, 0, 1, 1};
    for (int i = 0; i < 5; ++i) {
        EXPECT_FLOAT_EQ(g.characters()[size_t(i)].cursorPos.x, xs[i]) << i;
        EXPECT_EQ(g.characters()[size_t(i)].line, lines[i]) << i;
        EXPECT_FLOAT_EQ(g.characters()[size_t(i)].charWidth, 10);
    }
    ASSERT_EQ(g.lineCount(), 2);
    EXPECT_EQ(g.lines()[0].startCharIdx, 0);
    EXPECT_EQ(g.lines()[1].startCharIdx, 3);
    EXPECT_FLOAT_EQ(g.lines()[0].topY, 0);
    EXPECT_FLOAT_EQ(g.lines()[1].topY, -20);
    EXPECT_FLOAT_EQ(g.lines()[1].height, 20);
    // Four glyphs (the space draws none); the fourth is "d": upper left, upper right, lower right, lower left.
    ASSERT_EQ(g.verts().size(), 16u);
    ASSERT_EQ(g.quads().size(), 4u);
    EXPECT_EQ(g.quads()[3].codepoint, uint32_t('d'));
    // Quads count only drawn glyphs while characters count the space too, so "d" is quad 3 but
    // character 4.
    EXPECT_EQ(g.quads()[3].character, 4);
    // The "d" follows one unit of 10 on the second line, hence x from 10 to 20 and y from -20 down
    // to -40. Its corners are vertices 12 to 15, after three quads of four.
    const Vector2 want[] = {{10, -20}, {20, -20}, {20, -40}, {10, -40}};
    const Vector2 uv[] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    for (size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(g.verts()[12 + k].position, want[k]) << k;
        EXPECT_EQ(g.verts()[12 + k].uv, uv[k]) << k;
    }
}

TEST(TextGeneratorTest, TruncateKeepsTheLinesThatFitAndOverflowKeepsAll) {
    TextGenerator g;
    // A height of 40 holds two lines of 20, so the third line must go unless overflow is allowed.
    auto s = Settings({100, 40});
    g.Populate("a\nb\nc", s);
    EXPECT_EQ(g.lineCount(), 2);
    EXPECT_EQ(g.characterCountVisible(), 4);  // "a\nb\n"
    EXPECT_EQ(g.characterCount(), 5);
    // Two letters of four vertices each; the newlines are counted as visible but draw nothing.
    EXPECT_EQ(g.verts().size(), 8u);
    s.verticalOverflow = VerticalWrapMode::Overflow;
    g.Populate("a\nb\nc", s);
    EXPECT_EQ(g.lineCount(), 3);
    EXPECT_EQ(g.characterCountVisible(), 5);
    EXPECT_EQ(g.verts().size(), 12u);
}

TEST(TextGeneratorTest, BestFitTakesTheLargestWholeSizeThatFits) {
    TextGenerator g;
    // Ten units on one line need 5 x size of width and size of height: 32 is the largest for 160 x 32.
    auto s = Settings({160, 32});
    s.resizeTextForBestFit = true;
    s.resizeTextMinSize = 10;
    s.resizeTextMaxSize = 40;
    g.Populate("abcdefghij", s);
    EXPECT_EQ(g.fontSizeUsedForBestFit(), 32);
    EXPECT_EQ(g.characterCountVisible(), 10);
    // At size 32 a unit is 16 wide, so ten units fill 160 exactly; size 33 would need 165.
    EXPECT_FLOAT_EQ(g.characters()[1].cursorPos.x, 16);
    // Even at the minimum of 10 a line is 10 high and cannot fit in 5. The minimum is then
    // reported, not zero or a smaller size.
    s.generationExtents = Vector2(5, 5);
    g.Populate("abcdefghij", s);
    EXPECT_EQ(g.fontSizeUsedForBestFit(), 10);
}

TEST(TextGeneratorTest, BestFitAgreesWithALinearSearchFromTheMaximumDown) {
    // A fixed seed gives the same cases from run to run, so the case number in a failure can be
    // looked at again.
    std::mt19937 rng(74);
    const char* pieces[] = {"a", "b", " ", "\xE4\xBD\xA0", "\n", "xyz ", "\xF0\x9F\x98\x80", "<size=30>q</size>"};
    // The linear search asks a second generator, so its probing cannot touch the state of the one
    // under test.
    TextGenerator g, probe;
    for (int n = 0; n < 1000; ++n) {
        std::string text;
        const int len = int(rng() % 40);
        for (int i = 0; i < len; ++i) text += pieces[rng() % 8];
        // The extents may be zero, and when rich text is off the size tag among the pieces is laid
        // out as plain characters.
        auto s = Settings({float(rng() % 400), float(rng() % 200)}, rng() % 2 == 0);
        s.horizontalOverflow = rng() % 4 == 0 ? HorizontalWrapMode::Overflow : HorizontalWrapMode::Wrap;
        s.lineSpacing = rng() % 3 == 0 ? 1.5f : 1.0f;
        s.resizeTextForBestFit = true;
        s.resizeTextMinSize = 1 + int(rng() % 20);
        // At least 0 is added to the minimum, so the range is never reversed; it may hold a single
        // size.
        s.resizeTextMaxSize = s.resizeTextMinSize + int(rng() % 60);
        // Starts at the minimum, which stays the expected answer when no size fits. The loop runs
        // downwards, so its first hit is the largest.
        int linear = s.resizeTextMinSize;
        for (int size = s.resizeTextMaxSize; size >= s.resizeTextMinSize; --size)
            if (probe.FitsAt(text, s, size)) {
                linear = size;
                break;
            }
        g.Populate(text, s);
        ASSERT_EQ(g.fontSizeUsedForBestFit(), linear) << "case " << n << ": " << text;
    }
}

TEST(TextGeneratorTest, MarkupColoursSizesAndUnknownTags) {
    TextGenerator g;
    g.Populate("<color=#ff000080>x</color>", Settings({100, 100}, true));
    ASSERT_EQ(g.characterCount(), 1);
    ASSERT_EQ(g.verts().size(), 4u);
    // The last two hex digits are the alpha: 80 in hex is 128.
    for (const UIVertex& v : g.verts()) EXPECT_EQ(v.color, (Color32{255, 0, 0, 128}));
    // The index points into the source with its markup: the opening tag is 7 + 9 + 1 = 17
    // characters long, so "x" is at 17.
    EXPECT_EQ(g.characters()[0].sourceIndex, 17);
    struct Case {
        const char* text;
        const char* shown;
    };
    // A known tag with its partner disappears from the characters. An unclosed, stray or unknown
    // tag, and a colour given by name, stays as text with its brackets.
    const Case cases[] = {
        {"<b>bold</b> <i>it</i>", "bold it"},
        {"<color=#00ff00>g</color>", "g"},
        {"<b>never closed", "<b>never closed"},
        {"stray </i>", "stray </i>"},
        {"<unknown>x</unknown>", "<unknown>x</unknown>"},
        {"<color=red>x</color>", "<color=red>x</color>"},
        {"a < b", "a < b"},
        {"<size=40>B</size>c", "Bc"},
    };
    for (const Case& k : cases) {
        g.Populate(k.text, Settings({1000, 1000}, true));
        std::u16string u;
        for (const auto& c : g.characters()) u += char16_t(c.unit);
        EXPECT_EQ(FromUtf16(u), k.shown) << k.text;
    }
    // A sized character is wider and taller; its line takes its height, and the bottoms line up.
    g.Populate("<size=40>B</size>c", Settings({1000, 1000}, true));
    // At size 40 a unit is 20 wide, so "c" starts at 20.
    EXPECT_FLOAT_EQ(g.characters()[0].charWidth, 20);
    EXPECT_FLOAT_EQ(g.characters()[1].cursorPos.x, 20);
    EXPECT_FLOAT_EQ(g.lines()[0].height, 40);
    // Vertices 2 and 6 are the lower right corners of "B" and "c". Both lie at -40, so the small
    // letter stands on the bottom of the 40 high line instead of hanging from its top.
    EXPECT_FLOAT_EQ(g.verts()[2].position.y, -40);
    EXPECT_FLOAT_EQ(g.verts()[6].position.y, -40);
    // Without rich text the markup is text.
    g.Populate("<b>x</b>", Settings({1000, 1000}, false));
    // Three characters for the opening tag, one for "x" and four for the closing tag.
    EXPECT_EQ(g.characterCount(), 8);
}

TEST(TextGeneratorTest, BadInputIsLaidOutSafely) {
    TextGenerator g;
    // The literal is split because "b" is also a hex digit and would otherwise be read as part of
    // the escape. The byte FF cannot occur in UTF-8; it becomes one replacement character and its
    // neighbours survive.
    g.Populate("a\xFF" "b", Settings({100, 100}));
    ASSERT_EQ(g.characterCount(), 3);
    EXPECT_EQ(g.characters()[1].unit, 0xFFFD);
    // Twice the pixels per unit: the same layout, twice as large in pixels.
    auto scaled = Settings({30, 100});
    scaled.scaleFactor = 2;
    g.Populate("ab cd", scaled);
    // Each unit is now 20 wide and the extents of 30 count as 60 pixels, so the break still falls
    // after "ab ". Cursors are in pixels: "d" starts at 20, not 10.
    EXPECT_EQ(g.lineCount(), 2);
    EXPECT_FLOAT_EQ(g.characters()[4].cursorPos.x, 20);
    auto zero = Settings({100, 100});
    // With a size of zero or less nothing is drawn, but the characters are still counted, so
    // indices into the text stay valid.
    for (float size : {0.0f, -5.0f}) {
        zero.fontSize = size;
        g.Populate("abc", zero);
        EXPECT_TRUE(g.verts().empty()) << size;
        EXPECT_EQ(g.characterCount(), 3);
    }
    std::string big(1 << 20, 'x');
    // Words of seven letters and a space are 80 wide, so seven of them fit in 600 and the text
    // makes over 18000 lines. The height of 1e9 keeps them all visible.
    for (size_t i = 7; i < big.size(); i += 8) big[i] = ' ';
    g.Populate(big, Settings({600, 1e9f}));
    EXPECT_EQ(g.characterCount(), 1 << 20);
    EXPECT_EQ(g.characterCountVisible(), 1 << 20);
    EXPECT_GT(g.lineCount(), 1000);
}

TEST(TextGeneratorTest, SnapsGlyphsWhenTheAlignmentPointIsOffPixel) {
    TextGenerator g;
    auto s = Settings({101, 40});
    s.pivot = Vector2(0, 0.5f);
    s.textAnchor = TextAnchor::MiddleCenter;
    g.Populate("ab", s);
    // Exactly centred the text would start at (101 - 20) / 2 = 40.5; the centre 50.5 moves to 51.
    EXPECT_FLOAT_EQ(g.verts()[0].position.x, 41);
    // The pivot at half height puts y 0 in the middle of the 40, so the single line of 20 runs
    // from 10 to -10.
    EXPECT_FLOAT_EQ(g.verts()[0].position.y, 10);
    // With a width of 100 the centre is 50, already a whole pixel, so nothing moves: (100 - 20) /
    // 2 = 40.
    s.generationExtents = Vector2(100, 40);
    g.Populate("ab", s);
    EXPECT_FLOAT_EQ(g.verts()[0].position.x, 40);
}

TEST(FontTest, RangesSayWhichCharactersItHas) {
    std::string error;
    // Each pair is a first and last code point, both included. 20320 is 4F60 in hex, a range of
    // one character; "A" is 65 and falls in none of them.
    AssetSource ok{"Latin", ClassId::Font, R"({"characters": [[97, 122], [48, 57], [20320, 20320]]})", {}};
    auto obj = AssetReaders::Read(ok, error);
    auto font = std::dynamic_pointer_cast<Font>(obj);
    ASSERT_TRUE(font) << error;
    EXPECT_TRUE(font->HasCharacter('a'));
    EXPECT_TRUE(font->HasCharacter('5'));
    EXPECT_TRUE(font->HasCharacter(0x4F60));
    EXPECT_FALSE(font->HasCharacter('A'));
    EXPECT_FALSE(font->HasCharacter(0x1F600));
    // Without a character list the font claims every character.
    AssetSource all{"All", ClassId::Font, "{}", {}};
    auto every = std::dynamic_pointer_cast<Font>(AssetReaders::Read(all, error));
    ASSERT_TRUE(every);
    EXPECT_TRUE(every->HasCharacter(0x1F600));
    // In turn: a pair with one end missing, a reversed range, a string in place of the list, an
    // end one past the last Unicode code point 1114111, and a negative start.
    for (const char* bad : {R"({"characters": [[5]]})", R"({"characters": [[9, 3]]})", R"({"characters": "a-z"})",
                            R"({"characters": [[1, 1114112]]})", R"({"characters": [[-1, 4]]})"}) {
        AssetSource src{"BrokenFont", ClassId::Font, bad, {}};
        // Cleared each time, so the asset's name found below must come from this read and not from
        // an earlier failure.
        error.clear();
        EXPECT_FALSE(AssetReaders::Read(src, error)) << bad;
        EXPECT_NE(error.find("BrokenFont"), std::string::npos) << error;
    }
}

class TextLabelTest : public UiFixture {
protected:
    // A label under an overlay canvas, its rectangle's upper left at the canvas origin's (0, 0) + rect.
    template <class T>
    T* MakeLabel(const char* text, Vector2 size, GameObject* parent = nullptr) {
        // Without a parent each call makes a canvas of its own.
        auto* go = Rect("Text", parent ? parent : MakeCanvas("Canvas")->gameObject());
        RT(go)->SetSizeDelta(size);
        auto* l = go->AddComponent<T>();
        l->SetFontSize(20);
        l->SetText(text);
        return l;
    }
    static std::shared_ptr<RichSpriteAsset> SpriteAssetWith(const char* name) {
        auto asset = std::make_shared<RichSpriteAsset>();
        asset->SetName("Emoji");
        SpriteGlyph glyph;
        glyph.index = 7;
        asset->spriteGlyphTable.push_back(glyph);
        // The character refers to its glyph by the glyph's index, 7, not by its place in the glyph
        // table, which is 0.
        asset->spriteCharacterTable.push_back({0xE000, 7, name, 0, 1});
        // Must come after both tables are filled, since the lookups are made from them.
        asset->UpdateLookupTables();
        return asset;
    }
};

TEST_F(TextLabelTest, PreferredSizesKeepTheMetric) {
    auto* l = MakeLabel<Label>("hello", {100, 100});
    // Five units of 10; the rectangle's width of 100 plays no part.
    EXPECT_FLOAT_EQ(l->preferredWidth(), 50);
    EXPECT_FLOAT_EQ(l->preferredHeight(), 20);
    l->SetText("\xE4\xBD\xA0\xE5\xA5\xBD");
    EXPECT_FLOAT_EQ(l->preferredWidth(), 20);
    // Preferred height wraps at the rectangle's width: "abc def" in 50 is two lines.
    l->SetText("abc def\nx");
    RT(l->gameObject())->SetSizeDelta(Vector2(50, 100));
    // Three lines of 20: "abc ", "def" and "x".
    EXPECT_FLOAT_EQ(l->preferredHeight(), 60);
    // Preferred width does not wrap. It is that of the longest line between newlines, "abc def",
    // at 70.
    EXPECT_FLOAT_EQ(l->preferredWidth(), 70);
}

TEST_F(TextLabelTest, MeshComesFromTheGeneratorAndSnapsToPixels) {
    auto* l = MakeLabel<Label>("ab", {101, 40});
    // The same numbers as in the generator's snapping test: a start of 40.5 moves to 41, and "b"
    // follows 10 further, at vertex 4.
    RT(l->gameObject())->SetPivot(Vector2(0, 0.5f));
    l->SetAlignment(TextAnchor::MiddleCenter);
    const GraphicMesh& m = l->UpdatedMesh();
    ASSERT_EQ(m.vertices.size(), 8u);
    ASSERT_EQ(m.glyphs, (std::vector<uint32_t>{'a', 'b'}));
    EXPECT_FLOAT_EQ(m.vertices[0].position.x, 41);
    EXPECT_FLOAT_EQ(m.vertices[4].position.x, 51);
    EXPECT_FLOAT_EQ(l->pixelsPerUnit(), 1);
}

TEST_F(TextLabelTest, VerticesDirtyNoticeAndChangedFlag) {
    auto* l = MakeLabel<RichLabel>("a", {100, 100});
    int heard = 0;
    const EventHandle h = l->RegisterDirtyVerticesCallback([&] { ++heard; });
    l->SetText("b");
    // At least one notice is required, not exactly one, since a single change may dirty the
    // vertices more than once.
    EXPECT_GE(heard, 1);
    EXPECT_TRUE(l->havePropertiesChanged());
    // Fetching the mesh rebuilds it and clears the flag, just as ForceMeshUpdate does further
    // down.
    l->UpdatedMesh();
    EXPECT_FALSE(l->havePropertiesChanged());
    l->SetAlignment(TextAnchor::LowerRight);
    EXPECT_TRUE(l->havePropertiesChanged());
    l->ForceMeshUpdate();
    EXPECT_FALSE(l->havePropertiesChanged());
    l->UnregisterDirtyVerticesCallback(h);
    heard = 0;
    l->SetText("c");
    EXPECT_EQ(heard, 0);
    // A listener may change the label again from inside the notice.
    l->SetText("x");
    l->RegisterDirtyVerticesCallback([&] {
        // The test for "c" ends the recursion: the inner SetText raises the notice again, but by
        // then the text is "d".
        if (l->text() == "c") l->SetText("d");
    });
    // The label holds "x" at this point, so "c" is a real change and the notice is sure to be due.
    l->SetText("c");
    EXPECT_EQ(l->text(), "d");
}

TEST_F(TextLabelTest, LinksAreFoundThroughTheCanvasCamera) {
    Camera* cam = MakeOrthoCamera(960);
    Canvas* canvas = MakeCanvas("Canvas", cam);
    auto* l = MakeLabel<RichLabel>("a<link=\"u1\">bc</link>d", {200, 40}, canvas->gameObject());
    // The link and character tables are filled by the mesh update, so it must run before they are
    // read.
    l->ForceMeshUpdate();
    const auto& info = l->textInfo();
    ASSERT_EQ(info.linkInfo.size(), 1u);
    EXPECT_EQ(info.linkInfo[0].id, "u1");
    EXPECT_EQ(info.linkInfo[0].text, "bc");
    // Positions count shown characters, not source characters: the tags take none, so "b" is 1 and
    // the whole text has 4.
    EXPECT_EQ(info.linkInfo[0].firstCharacter, 1);
    EXPECT_EQ(info.linkInfo[0].characterCount, 2);
    ASSERT_EQ(info.characterCount, 4);
    // Takes a point from the label's space to the world and then to the screen, through the same
    // camera that the link search is given to come back.
    auto screenOf = [&](Vector2 local) {
        return RectTransformUtility::WorldToScreenPoint(
            cam, l->transform()->localToWorldMatrix().MultiplyPoint3x4(Vector3(local.x, local.y, 0)));
    };
    // The type is qualified because the fixture's helper function Rect hides its name here.
    const engine::Rect c = info.characterInfo[2].box;
    EXPECT_EQ(RichLabel::FindIntersectingLink(l, screenOf(c.center()), cam), 0);
    EXPECT_EQ(RichLabel::FindIntersectingLink(l, screenOf(info.characterInfo[0].box.center()), cam), -1);
    // A point 50 beyond the link's last character, level with its middle, hits nothing.
    EXPECT_EQ(RichLabel::FindIntersectingLink(l, screenOf(Vector2(c.xMax() + 50, c.center().y)), cam), -1);
    EXPECT_EQ(RichLabel::FindIntersectingLink(nullptr, Vector2(0, 0), cam), -1);
}

TEST_F(TextLabelTest, SpriteTagsTakeRoomInTheirSubMesh) {
    auto* l = MakeLabel<RichLabel>("", {200, 40});
    l->spriteAsset = SpriteAssetWith("x");
    l->SetText("a<sprite name=\"x\">b");
    l->ForceMeshUpdate();
    const auto& info = l->textInfo();
    ASSERT_EQ(info.characterCount, 3);
    // Mesh 0 is the label's own, so the first sub-mesh is number 1.
    EXPECT_EQ(info.characterInfo[1].meshIndex, 1);
    EXPECT_TRUE(info.characterInfo[1].isVisible);
    EXPECT_FLOAT_EQ(info.characterInfo[1].box.width, 20);
    EXPECT_FLOAT_EQ(info.characterInfo[1].box.height, 20);
    // The sprite is as wide as the font size: 10 + 20 + 10 = 40.
    EXPECT_FLOAT_EQ(info.characterInfo[2].box.xMax() - info.characterInfo[0].box.xMin(), 40);
    // One character for "a" and 17 for the sprite tag put "b" at 18 in the source.
    EXPECT_EQ(info.characterInfo[2].sourceIndex, 18);
    // The label's own mesh draws the two letters, the sub-mesh the sprite.
    EXPECT_EQ(l->UpdatedMesh().vertices.size(), 8u);
    ASSERT_EQ(l->subMeshes().size(), 1u);
    EXPECT_EQ(l->subMeshes()[0]->UpdatedMesh().vertices.size(), 4u);
    l->SetText("a<sprite name=\"missing\">b");
    l->ForceMeshUpdate();
    // A tag whose sprite is not found is dropped whole; it leaves neither a gap nor its own text.
    EXPECT_EQ(l->textInfo().characterCount, 2);
}

TEST_F(TextLabelTest, PushedColoursChangeTheMeshNotTheText) {
    auto* l = MakeLabel<RichLabel>("abc", {200, 40});
    l->ForceMeshUpdate();
    // Held by reference, so that the colours written below land in the label's own arrays, where
    // UpdateVertexData picks them up.
    auto& info = l->textInfo();
    const auto& b = info.characterInfo[1];
    ASSERT_TRUE(b.isVisible);
    auto& colors = info.meshInfo[size_t(b.meshIndex)].colors32;
    for (int k = 0; k < 4; ++k) colors[size_t(b.vertexIndex + k)] = Color32{1, 2, 3, 4};
    // Read before the push, to show afterwards that pushing colours does not mark the label dirty;
    // a rebuild from the text would bring back the old colours.
    const int dirty = l->dirtyCount();
    l->UpdateVertexData();
    const GraphicMesh& m = l->UpdatedMesh();
    // Vertices 4 to 7 are the four corners of "b"; "a", at vertex 0, keeps its white.
    EXPECT_EQ(m.vertices[4].color, (Color32{1, 2, 3, 4}));
    EXPECT_EQ(m.vertices[7].color, (Color32{1, 2, 3, 4}));
    EXPECT_EQ(m.vertices[0].color, Color32(Color::white));
    EXPECT_EQ(l->text(), "abc");
    EXPECT_EQ(l->dirtyCount(), dirty);
    EXPECT_FALSE(l->havePropertiesChanged());
}

TEST_F(TextLabelTest, AMissingCharacterIsLaidOutAllTheSame) {
    std::string error;
    auto font = Font::Parse("Digits", nlohmann::json::parse(R"({"characters": [[48, 57]]})"), error);
    ASSERT_TRUE(font) << error;
    auto* l = MakeLabel<Label>("1z2", {200, 40});
    l->SetFont(font);
    EXPECT_EQ(l->cachedTextGenerator().characterCount(), 3);
    // The "z" lies outside the digits, yet it still gets a quad and its width of 10, so the text
    // measures 30.
    EXPECT_EQ(l->cachedTextGenerator().quads().size(), 3u);
    EXPECT_FLOAT_EQ(l->preferredWidth(), 30);
    EXPECT_FALSE(font->HasCharacter('z'));
    // The settings hold a plain pointer to the font, so the font has to outlive their use.
    EXPECT_EQ(l->cachedTextGenerator().settings().font, font.get());
}
