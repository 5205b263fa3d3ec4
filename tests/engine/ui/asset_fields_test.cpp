// Images, raw images and materials in templates name their assets; copies
// share them.
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/content/Resources.h"
#include "engine/content/Sprite.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Prototype.h"
#include "tests/engine/content/ContentFixture.h"
#include "tests/support/TempDir.h"

using namespace engine;
using krel::test::UiFixture;

// Writes a small picture and a template to a temporary folder, loads the template through
// Resources and checks which assets the instantiated copies hold. SetUp installs the asset reader
// and points Resources at the folder before anything is loaded. TearDown unloads and resets
// Resources before the base fixture goes down; the folder is a member, so it outlives both.
class AssetFieldsTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        Prototype::InstallAssetReader();
        Resources::SetRoot(dir.str());
    }
    void TearDown() override {
        Resources::UnloadUnusedAssetsImmediate();
        Resources::ResetForTests();
        UiFixture::TearDown();
    }
    krel::test::TempDir dir{"krel-ui-assets-"};
};

TEST_F(AssetFieldsTest, TemplateGraphicsLoadTheirSpritesAndTextures) {
    // Width and height differ so that swapped dimensions would show.
    auto png = content_test::MakePng(8, 4, [](int, int) { return content_test::Rgba{9, 8, 7, 255}; });
    // The length is passed because PNG data contains zero bytes, at which a plain C string would
    // end.
    dir.Write("UI/Dot.png", std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
    // Assets are named without extension, and both graphics name the same picture, once as a
    // sprite and once as a texture. The null sprite must load as no sprite.
    dir.Write("UI/Panel.prefab", R"({"format": "krel-template", "version": 1, "root": {
        "name": "Panel", "transform": {"type": "RectTransform"},
        "children": [
          {"name": "Icon", "transform": {"type": "RectTransform"},
           "components": [{"type": "Image", "fields": {"sprite": {"asset": "UI/Dot"}, "raycastTarget": false}}]},
          {"name": "Photo", "transform": {"type": "RectTransform"},
           "components": [{"type": "RawImage", "fields": {"texture": {"asset": "UI/Dot"}}}]},
          {"name": "Empty", "transform": {"type": "RectTransform"},
           "components": [{"type": "Image", "fields": {"sprite": null}}]}]}})");
    auto* prefab = Resources::Load<GameObject>("UI/Panel");
    ASSERT_NE(prefab, nullptr);
    GameObject* a = Instantiate(prefab);
    // Copied from the first copy, not from the template, so the shared sprite must survive a copy
    // of a copy.
    GameObject* b = Instantiate(a);
    for (GameObject* copy : {a, b}) {
        auto* icon = copy->transform()->Find("Icon")->gameObject()->GetComponent<Image>();
        ASSERT_NE(icon->sprite(), nullptr);
        EXPECT_EQ(icon->sprite()->rect().width, 8);
        EXPECT_FALSE(icon->raycastTarget());
        icon->SetNativeSize();
        EXPECT_EQ(icon->rectTransform()->sizeDelta(), Vector2(8, 4));
        auto* photo = copy->transform()->Find("Photo")->gameObject()->GetComponent<RawImage>();
        ASSERT_NE(photo->texture(), nullptr);
        EXPECT_EQ(photo->texture()->height(), 4);
        EXPECT_EQ(copy->transform()->Find("Empty")->gameObject()->GetComponent<Image>()->sprite(), nullptr);
    }
    // Compares pointers: the copies must share one sprite, not hold equal ones.
    EXPECT_EQ(a->transform()->Find("Icon")->gameObject()->GetComponent<Image>()->sprite(),
              b->transform()->Find("Icon")->gameObject()->GetComponent<Image>()->sprite());
    // The copies hold the sprite: a clean-up keeps it.
    Resources::UnloadUnusedAssetsImmediate();
    EXPECT_NE(b->transform()->Find("Icon")->gameObject()->GetComponent<Image>()->activeSprite(), nullptr);
}
