#pragma once
// The overlays over the sample's spinner and fade templates packed into real
// content bundles, with the content server of the bundle fixture on
// 127.0.0.1 (its "/cdn1/" base also serves the download manager's files).
#include <filesystem>
#include <string>

#include "OverlayFixture.h"
#include "client/content/resource/Loader/ResourceModule.h"
#include "tests/client/content_loader/LoaderFixture.h"

namespace overlaytest {

class OverlayBundleFixture : public loadertest::LoaderFixture {
protected:
    void SetUp() override {
        LoaderFixture::SetUp();
        ResetOverlays();
        UseBuiltInResources();
        SetLanguage();
        RegisterEventRecorder();
        Start("overlays");
        loader->LoadAssetDict();
    }
    void TearDown() override {
        LoaderFixture::TearDown();
        ResetOverlays();
        KrelGame::Resource::ResourceModule::ResetForTests();
        engine::Resources::SetRoot("");
        KrelGame::Language::LanguageModule::ResetForTests();
    }

    // Steps virtual time in frames of `dt` seconds.
    void Advance(double seconds, double dt = 0.1) {
        int frames = int(seconds / dt + 0.5);
        for (int i = 0; i < frames; ++i) engine::FrameLoop::Instance().Step(dt);
    }

    void Step(double dt = 0.1) { engine::FrameLoop::Instance().Step(dt); }

    UI_Waiting_Panel_Manager* LoadedSpinner() {
        UI_Waiting_Panel_Manager* s = UI_Waiting_Panel_Manager::GetInstance();
        bool called = false;
        s->Preload([&] { called = true; });
        EXPECT_TRUE(StepUntil([&] { return called; }));
        EXPECT_TRUE(s->isLoadComplete);
        return s;
    }
    static bool Active(const engine::Ref<engine::GameObject>& go) { return go.Get() && go->activeSelf(); }
    // The visible part is up.
    static bool Visible(UI_Waiting_Panel_Manager* s) {
        return Active(s->UI_NetConnectingObject) && Active(s->UI_NetConnectingObjectBG);
    }
    static bool Blocking(UI_Waiting_Panel_Manager* s) {
        return Active(s->UI_NetConnectingObject) && Active(s->UI_NetConnectingObjectButtonCover);
    }
    // A file the content server serves under Base("cdn1").
    void Serve(const std::string& name, const std::string& bytes) { bundletest::WriteFile(root.path() / "server" / name, bytes); }
};

}  // namespace overlaytest
