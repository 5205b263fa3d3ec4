// The runtime atlas: the packer's placements, entries and sprites of a page, real pixels through a PNG round
// trip, and the hook atlas's rich-text entries.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "client/ui/RuntimeAtlas/Atlas.h"
#include "client/ui/RuntimeAtlas/RectPacker.h"
#include "client/ui/RuntimeAtlas/UIRuntimeAtlas.h"
#include "client/ui/RuntimeAtlas/UISpriteCollection.h"
#include "client/ui/UITools.h"
#include "engine/content/ImageDecoder.h"
#include "engine/content/PngWriter.h"
#include "engine/content/ScreenCapture.h"
#include "engine/core/GameObject.h"
#include "tests/support/EngineFixture.h"

namespace {

using RuntimeAtlas::Atlas;
using RuntimeAtlas::IntRect;
using RuntimeAtlas::RectPacker;
using engine::Sprite;
using engine::Texture2D;

// The tests count log messages containing this text, so a changed wording in the packer would make
// the counts come out as 0.
constexpr const char* kFull = "[RectPacker] 动态图集容量不足，无法容纳更多内容！！";

// Collects the free areas into an ordered set, so a comparison does not depend on the order in
// which the packer lists them.
std::set<std::tuple<int, int, int, int>> Areas(const RectPacker& p) {
    std::set<std::tuple<int, int, int, int>> out;
    for (const auto& a : p.freeAreas()) out.insert({a.x, a.y, a.width, a.height});
    return out;
}

class Packer : public krel::test::EngineFixture {};

TEST_F(Packer, PlacesCutsAndWarns) {
    // The third argument is the padding: it is added to the space a rectangle takes up but not to
    // the rectangle that GetRect returns.
    RectPacker p(1024, 1024, 1);
    p.AddRect(100, 50, 7);
    p.Pack(true);
    ASSERT_EQ(p.RectCount(), 1);
    EXPECT_EQ(p.GetRect(0), (IntRect{0, 0, 100, 50}));
    EXPECT_EQ(p.GetRectId(0), 7);
    // With padding the rectangle uses 101 x 51. What is left is described by two overlapping
    // areas, each as large as possible: right of x = 101 (1024 - 101 = 923 wide, full height) and
    // from y = 51 (1024 - 51 = 973 high, full width). The corner beyond both edges belongs to both
    // areas.
    EXPECT_EQ(Areas(p), (std::set<std::tuple<int, int, int, int>>{{101, 0, 923, 1024}, {0, 51, 1024, 973}}));

    // Widest first.
    RectPacker q(1024, 1024, 1);
    q.AddRect(30, 10, 0);
    q.AddRect(80, 10, 1);
    q.AddRect(50, 10, 2);
    q.Pack(true);
    ASSERT_EQ(q.RectCount(), 3);
    // Results are indexed in placement order, not in the order of AddRect, so the id is the only
    // link back to the caller's item. Widths 80, 50, 30 give ids 1, 2, 0.
    EXPECT_EQ(std::vector<int>({q.GetRectId(0), q.GetRectId(1), q.GetRectId(2)}), std::vector<int>({1, 2, 0}));
    for (int i = 0; i < 3; ++i)
        for (int j = i + 1; j < 3; ++j) {
            IntRect a = q.GetRect(i), b = q.GetRect(j);
            // A pair passes if it is separated on at least one axis. The comparisons are strict,
            // so equal edges fail too and the padding has to show up as a gap.
            EXPECT_TRUE(a.xMax() < b.xMin() || b.xMax() < a.xMin() || a.yMax() < b.yMin() || b.yMax() < a.yMin());
        }

    // A page too small: too wide is warned and dropped, later ones still placed.
    RectPacker r(128, 128, 1);
    // As wide as the page itself, but with padding it needs 129 of 128 and cannot be placed.
    r.AddRect(128, 10, 0);
    r.AddRect(20, 20, 1);
    r.Pack(false);
    // Index 0 now holds id 1: a dropped rectangle leaves no hole in the results, and the warning
    // is logged once, for that rectangle alone.
    ASSERT_EQ(r.RectCount(), 1);
    EXPECT_EQ(r.GetRectId(0), 0 + 1);
    EXPECT_EQ(log->CountPart(kFull), 1);
}

TEST_F(Packer, ExactFitFillsItsArea) {
    RectPacker p(64, 64, 1);
    // 63 plus 1 of padding is exactly 64 on both axes, the largest square this page can take.
    p.AddRect(63, 63, 0);
    p.Pack(true);
    ASSERT_EQ(p.RectCount(), 1);
    EXPECT_EQ(p.GetRect(0), (IntRect{0, 0, 63, 63}));
    // Areas of zero width or height must not stay in the list, otherwise a full page would still
    // seem to have room.
    EXPECT_TRUE(p.freeAreas().empty());
    p.AddRect(1, 1, 1);
    // A second Pack carries on from the earlier placements: the 63 x 63 rectangle keeps its place
    // and the new 1 x 1 one finds no free area.
    p.Pack(true);
    EXPECT_EQ(p.RectCount(), 1);
    EXPECT_EQ(log->CountPart(kFull), 1);
}

// A texture whose every pixel tells where it is (and which picture it belongs to).
std::shared_ptr<Texture2D> Picture(int w, int h, int seed) {
    auto t = std::make_shared<Texture2D>(w, h);
    // Red follows x, green follows y and blue depends on the seed alone, with values wrapping at 8
    // bits. For seed 4, pixel (3, 2) is (25, 22, 45, 133). Alpha runs from 128 to 227 and so is
    // never 0, which lets a test tell a drawn pixel from an empty one.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            t->SetPixel(x, y, {uint8_t(x * 7 + seed), uint8_t(y * 5 + seed * 3), uint8_t(seed * 11 + 1), uint8_t(128 + (x + y) % 100)});
    return t;
}

// Encodes the texture and loads it back, so that the source pixels have been through the PNG
// writer and reader. The 1 x 1 size is only a start: LoadImage gives the texture the size of the
// picture, and callers read the width and height from the result.
std::shared_ptr<Texture2D> ThroughPng(const Texture2D& t) {
    std::vector<uint8_t> bytes = engine::EncodeToPNG(t);
    auto back = std::make_shared<Texture2D>(1, 1);
    EXPECT_TRUE(back->LoadImage(bytes));
    return back;
}

class AtlasPage : public krel::test::EngineFixture {
protected:
    void TearDown() override {
        // The hook atlas is held globally by UITools and would otherwise be carried over into the
        // next test. It is cleared before the base class takes the engine down.
        UITools::SetHookAtlas(nullptr);
        EngineFixture::TearDown();
    }
    // Atlas entries are looked up by sprite name, so each source needs its name before it is
    // added.
    static std::shared_ptr<Sprite> Named(std::shared_ptr<Texture2D> t, engine::Rect r, engine::Vector2 pivot,
                                         const std::string& name) {
        auto s = Sprite::Create(std::move(t), r, pivot);
        s->SetName(name);
        return s;
    }
};

TEST_F(AtlasPage, EntriesAndClear) {
    Atlas atlas(256, 256, 1, engine::TextureFormat::RGBA32);
    auto a = Named(Picture(10, 10, 1), {0, 0, 10, 10}, {0, 0}, "a");
    EXPECT_TRUE(atlas.AddSprite(a));
    // The same sprite object is refused while its entry is still waiting for Build, so asking
    // twice does not take space twice.
    EXPECT_FALSE(atlas.AddSprite(a));
    // AddSprite only queues. Build places the queued entries, draws them and makes the sprites
    // that GetSprite returns.
    atlas.Build();
    engine::Sprite* made = atlas.GetSprite("a");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->texture(), atlas.MainTexture().get());
    // The packer counts y from the top and sprite rects count it from the bottom: the placement at
    // (0, 0) with height 10 becomes y = 256 - 0 - 10 = 246.
    EXPECT_EQ(made->rect(), (engine::Rect{0, 246, 10, 10}));
    // A sprite that the atlas made itself is not taken in again as a source.
    EXPECT_FALSE(atlas.AddSprite(atlas.GetSharedSprite("a")));
    EXPECT_EQ(atlas.GetSprite("b"), nullptr);

    // Two entries of one name take space twice; only the first gets a sprite.
    auto b1 = Named(Picture(8, 8, 2), {0, 0, 8, 8}, {0, 0}, "b");
    auto b2 = Named(Picture(8, 8, 3), {0, 0, 8, 8}, {0, 0}, "b");
    EXPECT_TRUE(atlas.AddSprite(b1));
    EXPECT_TRUE(atlas.AddSprite(b2));
    atlas.Build();
    // One rectangle for "a" and one for each of the two sources called "b".
    EXPECT_EQ(atlas.packer().RectCount(), 3);
    ASSERT_NE(atlas.GetSprite("b"), nullptr);

    // The shared pointer keeps the old sprite alive across Clear. That also makes the last check
    // of this test reliable, because a new sprite cannot get the address of one that still exists.
    auto kept = atlas.GetSharedSprite("a");
    atlas.Clear(true);
    EXPECT_EQ(atlas.GetSprite("a"), nullptr);
    EXPECT_EQ(kept->name(), "a");  // handed-out sprites stay
    // The index is the alpha byte of the first pixel in row 255, the last row of the range 246 to
    // 255 that the rect of "a" covered. Picture writes alpha of 128 or more, so 0 cannot be left
    // over from it.
    EXPECT_EQ(atlas.RT()->pixels()[(255 * 256) * 4 + 3], 0);  // page cleared
    EXPECT_TRUE(atlas.AddSprite(a));
    atlas.Build();
    // Clear also resets the packer: the entry is accepted again and lands at the origin, as on a
    // new page.
    EXPECT_EQ(atlas.packer().GetRect(0), (IntRect{0, 0, 10, 10}));
    EXPECT_NE(atlas.GetSprite("a"), kept.get());
}

TEST_F(AtlasPage, HookAssetEntriesAndCodes) {
    // The code is read as hexadecimal from the part after the first dash, or from the whole name
    // if there is none. Upper and lower case both work, and a name that does not parse gives 0.
    EXPECT_EQ(RuntimeAtlas::SpriteCodeOfName("1f600"), 0x1f600);
    EXPECT_EQ(RuntimeAtlas::SpriteCodeOfName("emoji-1F60A"), 0x1F60A);
    EXPECT_EQ(RuntimeAtlas::SpriteCodeOfName("a-b-c"), 0);  // "b-c" is not hexadecimal
    EXPECT_EQ(RuntimeAtlas::SpriteCodeOfName("smile"), 0);

    auto* go = engine::GameObject::Create("Hook");
    auto* hook = go->AddComponent<UIRuntimeAtlas>();
    // The size and the sprite asset options are set before Init, which creates the atlas and the
    // asset from them.
    hook->Size = {128, 128};
    hook->useSpriteAsset = true;
    hook->spriteAssetName = "EmojiNotice";
    hook->Init();
    UITools::SetHookAtlas(hook);
    Atlas* atlas = hook->Atlas();
    auto s = Named(Picture(20, 10, 4), {0, 0, 20, 10}, {0.5f, 0.5f}, "face-2a");
    ASSERT_TRUE(atlas->AddSprite(s));
    atlas->Build();
    engine::RichSpriteAsset* asset = hook->spriteAsset.get();
    ASSERT_EQ(asset->spriteInfoList.size(), 1u);
    const engine::SpriteInfo& info = asset->spriteInfoList[0];
    EXPECT_EQ(info.id, 1);
    // The code comes from the part of the name after the dash: "2a" is 0x2a.
    EXPECT_EQ(info.unicode, 0x2a);
    EXPECT_EQ(info.hashCode, engine::RichTextNameHash("face-2a"));
    EXPECT_FLOAT_EQ(info.yOffset, 9.0f);
    const engine::SpriteCharacter* c = asset->FindCharacter("face-2a");
    ASSERT_NE(c, nullptr);
    // The character does not repeat the code 0x2a of the info entry. It is found here by name and
    // leads to its glyph through glyphIndex.
    EXPECT_EQ(c->unicode, 0xFFFEu);
    const engine::SpriteGlyph* g = asset->FindGlyph(c->glyphIndex);
    ASSERT_NE(g, nullptr);
    // Bearings from the relative pivot in pixels: (10, 5).
    EXPECT_FLOAT_EQ(g->metrics.horizontalBearingX, -10.0f);
    // The pivot (0.5, 0.5) of a 20 x 10 sprite lies at (10, 5). The left edge is 10 to the left of
    // it, hence the negative x bearing, and the top edge is 5 above it.
    EXPECT_FLOAT_EQ(g->metrics.horizontalBearingY, 5.0f);
    // The glyph refers to the sprite on the page, not to the source that was added.
    EXPECT_EQ(g->sprite.get(), atlas->GetSprite("face-2a"));
    // The same name again adds no second entry.
    atlas->Clear(true);
    // Clear has forgotten the entry, so the same source is accepted, but the asset still has its
    // info from the first Build and must recognise the name.
    ASSERT_TRUE(atlas->AddSprite(s));
    atlas->Build();
    EXPECT_EQ(asset->spriteInfoList.size(), 1u);
    engine::GameObject::DestroyImmediate(go);
    // Destroying the component's object also takes it out of UITools, so no pointer to a destroyed
    // atlas is left there.
    EXPECT_EQ(UITools::HookAtlas(), nullptr);
}

TEST_F(AtlasPage, RealPixelsThroughReplaceAllImage) {
    // 40 pictures: 28 loose ones of assorted sizes and pivots, 12 cut from one sheet.
    auto* root = engine::GameObject::Create("Root");
    auto* atlasComp = root->AddComponent<UIRuntimeAtlas>();
    atlasComp->Size = {256, 256};
    atlasComp->Init();
    std::vector<engine::Image*> images;
    std::vector<std::shared_ptr<Sprite>> sources;
    const engine::Vector2 pivots[] = {{0, 0}, {0.5f, 0.5f}, {1, 0}, {0.25f, 0.75f}};
    for (int i = 0; i < 28; ++i) {
        // Widths run from 6 to 28 and heights from 5 to 23. For i = 3 the picture is 6 + 15 = 21
        // wide and 5 + 21 % 19 = 7 high.
        auto tex = ThroughPng(*Picture(6 + (i * 5) % 23, 5 + (i * 7) % 19, i));
        // The texture is copied into the call, not moved: the same argument list reads its width
        // and height, and C++ does not fix the order in which arguments are evaluated.
        sources.push_back(Named(tex, {0, 0, float(tex->width()), float(tex->height())}, pivots[i % 4],
                                "pic" + std::to_string(i)));
    }
    auto sheet = ThroughPng(*Picture(64, 48, 99));
    // The sheet is divided into 4 columns and 3 rows of 16 x 16. Number 5 starts at (16, 16), so
    // these sources show whether the offset inside a shared texture is respected.
    for (int i = 0; i < 12; ++i)
        sources.push_back(Named(sheet, {float((i % 4) * 16), float((i / 4) * 16), 16, 16}, pivots[(i + 1) % 4],
                                "cut" + std::to_string(i)));
    for (size_t i = 0; i < sources.size(); ++i) {
        auto* child = engine::GameObject::Create("Img" + std::to_string(i));
        child->transform()->SetParent(root->transform());
        auto* img = child->AddComponent<engine::Image>();
        img->SetSprite(sources[i]);
        images.push_back(img);
    }
    // The replacement is finished when the call returns, so the page and the images are checked
    // without stepping a frame.
    atlasComp->ReplaceAllImage(root);
    Atlas* atlas = atlasComp->Atlas();

    std::string error;
    std::vector<uint8_t> png;
    ASSERT_TRUE(engine::PngWriter::Encode(*atlas->MainTexture(), png, error)) << error;
    engine::DecodedImage page;
    ASSERT_TRUE(engine::ImageDecoder::Decode(png.data(), png.size(), page, error)) << error;
    // The lookup below uses a fixed row length of 256 pixels, so the width has to be confirmed
    // first.
    ASSERT_EQ(page.width, 256);
    // Remembers which page pixels belong to a sprite, so that the rest can be checked for being
    // empty afterwards.
    std::vector<bool> covered(size_t(256 * 256), false);
    auto at = [&](int x, int y) { return page.rgba.data() + (size_t(y) * 256 + size_t(x)) * 4; };
    for (size_t i = 0; i < sources.size(); ++i) {
        Sprite* made = images[i]->sprite().get();
        ASSERT_NE(made, nullptr) << i;
        ASSERT_EQ(made->texture(), atlas->MainTexture().get());
        const engine::Rect src = sources[i]->rect(), dst = made->rect();
        // Equal sizes are required before the pixel loop, which walks the target rect and reads
        // the source with the same x and y.
        ASSERT_EQ(src.width, dst.width);
        ASSERT_EQ(src.height, dst.height);
        EXPECT_EQ(made->pivot(), sources[i]->pivot()) << i;
        for (int y = 0; y < int(dst.height); ++y)
            for (int x = 0; x < int(dst.width); ++x) {
                // Both positions are offsets from the lower corner of their own rect. For "cut5",
                // x = 2 and y = 3 read the sheet at (18, 19).
                auto want = sources[i]->texture()->GetPixel(int(src.x) + x, int(src.y) + y);
                const uint8_t* got = at(int(dst.x) + x, int(dst.y) + y);
                ASSERT_EQ(std::make_tuple(got[0], got[1], got[2], got[3]), std::make_tuple(want.r, want.g, want.b, want.a))
                    << "sprite " << i << " at " << x << "," << y;
                covered[size_t(dst.y + y) * 256 + size_t(dst.x + x)] = true;
            }
    }
    // Padding and unused space must be fully transparent black. The OR of the four channels is 0
    // only if each one is 0, so a pixel drawn outside its sprite's rect is noticed.
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            if (!covered[size_t(y) * 256 + size_t(x)]) {
                const uint8_t* p = at(x, y);
                ASSERT_EQ(p[0] | p[1] | p[2] | p[3], 0) << x << "," << y;
            }

    // A full page: the image is left without a sprite; SetSprite leaves the loaded source.
    auto big = Named(Picture(250, 250, 5), {0, 0, 250, 250}, {0, 0}, "big");
    auto* bigGo = engine::GameObject::Create("Big");
    bigGo->transform()->SetParent(root->transform());
    auto* bigImg = bigGo->AddComponent<engine::Image>();
    bigImg->SetSprite(big);
    // The object passed in is searched itself, not only its children: the image sits directly on
    // it.
    atlasComp->ReplaceAllImage(bigGo);
    EXPECT_EQ(bigImg->sprite(), nullptr);
    // One warning for the whole test, which also shows that the forty earlier pictures fitted
    // without any.
    EXPECT_EQ(log->CountPart(kFull), 1);
    engine::GameObject::DestroyImmediate(root);
}

TEST_F(AtlasPage, CollectionKeepsSkippedImagesOutUntilCleared) {
    auto* root = engine::GameObject::Create("Root");
    auto* atlasComp = root->AddComponent<UIRuntimeAtlas>();
    atlasComp->Size = {64, 64};
    // Sprites with a name in this list keep their source and are not moved onto the page.
    atlasComp->ExceptNames = {"skip"};
    atlasComp->Init();
    auto* group = engine::GameObject::Create("Group");
    group->transform()->SetParent(root->transform());
    auto* col = group->AddComponent<UISpriteCollection>();
    // The collection stands for the images below its object. It builds its list on first use and
    // keeps it for later passes.
    atlasComp->Collections = {engine::Ref<UISpriteCollection>(col)};
    auto* empty = engine::GameObject::Create("Empty")->AddComponent<engine::Image>();
    empty->transform()->SetParent(group->transform());
    auto* excepted = engine::GameObject::Create("Except")->AddComponent<engine::Image>();
    excepted->transform()->SetParent(group->transform());
    auto skip = Named(Picture(4, 4, 1), {0, 0, 4, 4}, {0, 0}, "skip");
    excepted->SetSprite(skip);
    // The first pass finds one image without a sprite and one with an excepted name, and the
    // collection drops both from its list.
    atlasComp->ReplaceAllImage(root);
    EXPECT_EQ(excepted->sprite(), skip);

    auto later = Named(Picture(4, 4, 2), {0, 0, 4, 4}, {0, 0}, "later");
    empty->SetSprite(later);
    atlasComp->ReplaceAllImage(root);
    EXPECT_EQ(empty->sprite(), later);  // its slot was cleared the first time
    // Clearing makes the collection gather its images again on the next pass, and by then this one
    // has a sprite to move.
    col->Clear();
    atlasComp->ReplaceAllImage(root);
    ASSERT_NE(empty->sprite(), nullptr);
    EXPECT_EQ(empty->sprite()->texture(), atlasComp->Atlas()->MainTexture().get());
    // Before Init nothing happens.
    auto* fresh = engine::GameObject::Create("Fresh")->AddComponent<UIRuntimeAtlas>();
    // The component has no atlas yet, so both calls must return without touching the image, which
    // keeps its sprite on the other component's page.
    fresh->ReplaceAllImage(root);
    fresh->SetSprite(empty, "x");
    EXPECT_EQ(empty->sprite()->texture(), atlasComp->Atlas()->MainTexture().get());
    engine::GameObject::DestroyImmediate(root);
}

}  // namespace
