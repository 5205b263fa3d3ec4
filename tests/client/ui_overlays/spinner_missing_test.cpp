/*
 * Asks for the spinner and the fade when their templates cannot be found, and checks that neither
 * reports success. The spinner drops requests while it is unloaded, whereas the fade holds its
 * request until it is closed. Overlays, loader and resource module keep state between tests, so
 * the fixture resets them.
 */
#include <gtest/gtest.h>

#include "OverlayFixture.h"
#include "client/content/assetbundle/Load/AssetBundleManager.h"
#include "client/content/resource/Loader/ResourceModule.h"
#include "tests/support/EngineFixture.h"

using namespace overlaytest;

// A loader that knows no content: the spinner's template is missing.
class SpinnerMissingTest : public krel::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        ResetOverlays();
        UseBuiltInResources();
        KrelGame::AssetBundleModule::AssetBundleManager::EnsureLoader();
    }
    void TearDown() override {
        EngineFixture::TearDown();
        ResetOverlays();
        KrelGame::Resource::ResourceModule::ResetForTests();
        KrelGame::AssetBundleModule::AssetBundleManager::ResetForTests();
        engine::Resources::SetRoot("");
    }
};

TEST_F(SpinnerMissingTest, MissingTemplateLeavesTheOverlaysUnloadedAndIgnoresRequests) {
    UI_Waiting_Panel_Manager* s = UI_Waiting_Panel_Manager::GetInstance();
    bool called = false;
    s->Preload([&] { called = true; });
    Step(0.1, 5);
    EXPECT_FALSE(called);
    EXPECT_FALSE(s->isLoadComplete);
    s->ShowUI(FloatType::NORMALWAITTING);
    s->ShowUI(FloatType::NETCONNECTING);
    s->HideUI(FloatType::NORMALWAITTING);
    EXPECT_EQ(s->normal_count, 0);
    // This is the telling count: one ordinary show and one hide would cancel out to 0 anyway, but
    // a counted reconnect show would leave 1.
    EXPECT_EQ(s->reconnect_count, 0);
    EXPECT_FALSE(s->IsShowing());
    EXPECT_FALSE(s->ClosedUI());
    EXPECT_TRUE(log->HasPart("UI_NetConnecting_Panel"));

    // The fade keeps its requests pending; closing it drops them.
    int faded = 0;
    UI_FadeInOut_Manager::GetInst()->FadeIn(1.0f, nullptr, [&] { ++faded; });
    // Six frames of 0.5 s are 3 s, well past the 1 s fade, so a fade that had started would have
    // called back by now.
    Step(0.5, 6);
    EXPECT_EQ(faded, 0);
    EXPECT_EQ(UI_FadeInOut_Manager::GetInst()->PendingFadeIn(), 1.0f);
    UI_FadeInOut_Manager::GetInst()->CloseUI();
    EXPECT_FALSE(UI_FadeInOut_Manager::IsExist());
}
