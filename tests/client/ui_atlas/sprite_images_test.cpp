// Images that load sprites by name from packed sheets: the static-sprite cycle, the language image, and sprite
// requests routed through the hook atlas onto page sprites.
#include <gtest/gtest.h>

#include <string>

#include "client/ui/RuntimeAtlas/LanguageImage.h"
#include "client/ui/RuntimeAtlas/UIImageStaticCtrl.h"
#include "client/ui/RuntimeAtlas/UIRuntimeAtlas.h"
#include "client/ui/UITools.h"
#include "engine/core/Application.h"
#include "engine/ui/CanvasTypes.h"
#include "tests/client/content_loader/LoaderFixture.h"

namespace {

using engine::GameObject;
using engine::Image;

// Starts the loader and reads its asset list before each test, because the tests ask for sprites
// by name alone.
class SpriteImages : public loadertest::LoaderFixture {
protected:
    void SetUp() override {
        LoaderFixture::SetUp();
        engine::RegisterCanvasTypes();
        // UITools holds static state, including the hook atlas, so it is reset on both sides of a
        // test.
        UITools::ResetForTests();
        Start();
        loader->LoadAssetDict();
    }
    void TearDown() override {
        UITools::ResetForTests();
        LoaderFixture::TearDown();
    }
    // Gives a fixed text for an image without a sprite, so that comparisons need no null check.
    static std::string Shown(Image* img) { return img->sprite() ? img->sprite()->name() : std::string("<none>"); }
};

TEST_F(SpriteImages, StaticSpriteIsAskedAgainAfterHideAndShow) {
    GameObject* go = GameObject::Create("Img");
    // The object is inactive while it is put together, so the request goes out on activation, when
    // the sprite name is already set.
    go->SetActive(false);
    auto* img = go->AddComponent<Image>();
    auto* ctrl = go->AddComponent<UIImageStaticCtrl>();
    ctrl->SetDefaultSpriteName("star");
    go->SetActive(true);
    // The flag says that the sprite was asked for, not that it has arrived. The image is filled
    // some steps later.
    EXPECT_TRUE(ctrl->hasSet);
    ASSERT_TRUE(StepUntil([&] { return Shown(img) == "star"; }));
    go->SetActive(false);
    // Hiding a static image drops the sprite and resets the flag, and that is what makes the next
    // activation ask again.
    EXPECT_EQ(Shown(img), "<none>");
    EXPECT_FALSE(ctrl->hasSet);
    go->SetActive(true);
    ASSERT_TRUE(StepUntil([&] { return Shown(img) == "star"; }));
    // Dynamic from now on: hiding keeps what it shows.
    ctrl->SetDynamicSpriteType();
    go->SetActive(false);
    EXPECT_EQ(Shown(img), "star");
    go->SetActive(true);
    // The handler is called directly, while the image still exists, to show that it clears even a
    // dynamic sprite.
    ctrl->OnDestroy();
    EXPECT_EQ(Shown(img), "<none>");
}

TEST_F(SpriteImages, LanguageImageLoadsByNameWhenCreated) {
    // The playing flag is shared by the whole process, so its old value is kept and put back at
    // the end.
    const bool playing = engine::Application::isPlaying();
    engine::Application::SetIsPlaying(true);
    auto make = [](const std::string& name) {
        GameObject* go = GameObject::Create(name);
        go->SetActive(false);
        auto* img = go->AddComponent<LanguageImage>();
        // The name is set while the object is inactive, since the image loads its sprite when it
        // is activated.
        img->SetSpriteName(name);
        go->SetActive(true);
        return img;
    };
    LanguageImage* known = make("moon");
    // No step in between: the sprite is loaded within the activation itself.
    EXPECT_EQ(Shown(known), "moon");
    LanguageImage* unknown = make("nosuchsprite");
    // An unknown name leaves the image without a sprite.
    EXPECT_EQ(Shown(unknown), "<none>");
    engine::Application::SetIsPlaying(playing);
}

TEST_F(SpriteImages, HookAtlasPutsPageSpritesOnImages) {
    GameObject* hookGo = GameObject::Create("Hook");
    auto* hook = hookGo->AddComponent<UIRuntimeAtlas>();
    hook->Size = {16, 16};
    hook->Init();
    UITools::SetHookAtlas(hook);
    auto* a = GameObject::Create("A")->AddComponent<Image>();
    UITools::SetImageSprite(a, "star");
    // The source and the page sprite have the same name, so only the texture tells when the image
    // has been moved onto the page.
    ASSERT_TRUE(StepUntil([&] { return a->sprite() && a->sprite()->texture() == hook->Atlas()->MainTexture().get(); }));
    EXPECT_EQ(Shown(a), "star");
    // A second image of the same name gets the page sprite at once.
    auto* b = GameObject::Create("B")->AddComponent<Image>();
    hook->SetSprite(b, "star");
    // The image gets the very sprite object the atlas holds, without loading the source again.
    EXPECT_EQ(b->sprite().get(), hook->Atlas()->GetSprite("star"));
    // 16 x 16 with padding holds three 4 x 4 sprites at most per row; fill it up, then one more keeps its source.
    const char* names[] = {"moon", "sun", "cloud"};
    std::vector<Image*> imgs;
    for (const char* n : names) {
        auto* img = GameObject::Create(n)->AddComponent<Image>();
        UITools::SetImageSprite(img, n);
        imgs.push_back(img);
        // Waits for each image before the next is asked for, so the sprites reach the page one
        // after another.
        ASSERT_TRUE(StepUntil([&] { return Shown(img) == n; }));
    }
    for (Image* img : imgs) EXPECT_EQ(img->sprite()->texture(), hook->Atlas()->MainTexture().get());
    hook->Size = {16, 16};
    GameObject::DestroyImmediate(hookGo);
    // The hook atlas is unregistered when its object is destroyed, so later requests do not reach
    // it.
    EXPECT_EQ(UITools::HookAtlas(), nullptr);
}

TEST_F(SpriteImages, FullPageLeavesTheLoadedSource) {
    GameObject* hookGo = GameObject::Create("Hook");
    auto* hook = hookGo->AddComponent<UIRuntimeAtlas>();
    // A sprite needs 4 + 1 = 5 in each direction and the page offers 4.
    hook->Size = {4, 4};  // no 4 x 4 sprite fits with its padding
    hook->Init();
    UITools::SetHookAtlas(hook);
    auto* a = GameObject::Create("A")->AddComponent<Image>();
    UITools::SetImageSprite(a, "star");
    ASSERT_TRUE(StepUntil([&] { return Shown(a) == "star"; }));
    // The image keeps the loaded source, unlike after ReplaceAllImage, which leaves it empty when
    // the page is full.
    EXPECT_NE(a->sprite()->texture(), hook->Atlas()->MainTexture().get());
    // A full page does not count as a loader error.
    EXPECT_TRUE(loaderLocator->errors.empty());
    GameObject::DestroyImmediate(hookGo);
}

}  // namespace
