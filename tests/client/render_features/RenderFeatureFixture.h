/*
 * Gives render feature tests a 64 by 64 screen, a pipeline without features and a running render
 * log. Screen, pipeline, shader globals, layers and resource root are shared by the whole process,
 * so SetUp resets them and TearDown puts back those that would disturb other tests. A test adds
 * features with Add and cameras with MakeCamera, then runs Frame, which asks for pixels before it
 * steps. Afterwards Screen reads the captured pixels, while PassesOf and Logged search the log.
 */
#pragma once
// A fresh pipeline with the client's feature types, the sample's built-in resources and the render log on.
#include <memory>
#include <string>
#include <vector>

#include "client/scene/Rendering/RendererFeatures/ClientRenderer.h"
#include "client/scene/Rendering/RendererFeatures/CopyColor/CopyColorController.h"
#include "client/scene/Rendering/RendererFeatures/CopyColor/CopyColorManager.h"
#include "client/scene/Rendering/RendererFeatures/CopyColor/CopyColorRendererFeature.h"
#include "client/scene/Rendering/RendererFeatures/CustomRendererFeature.h"
#include "client/scene/Rendering/RendererFeatures/SnapshotFeature/SnapshotFeature.h"
#include "client/scene/Rendering/Utilities/CustomBlitter.h"
#include "client/ui/Other/BlurShotManager.h"
#include "engine/content/RenderTexture.h"
#include "engine/content/Resources.h"
#include "engine/content/ScreenCapture.h"
#include "engine/core/LayerMask.h"
#include "engine/render/CommandBuffer.h"
#include "engine/render/PassPrograms.h"
#include "engine/scene/Prototype.h"
#include "engine/render/Pictures.h"
#include "engine/render/RenderLog.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/RenderSettings.h"
#include "engine/content/Shader.h"
#include "engine/ui/Renderers.h"
#include "tests/engine/ui/UiFixture.h"
#include "tests/support/TestPaths.h"

namespace krel::test {

inline engine::Color32 PixelOf(const std::vector<uint8_t>& px, int w, int x, int y) {
    // Four bytes a pixel, row after row: with w = 64 the pixel (16, 16) starts at byte (16 * 64 +
    // 16) * 4 = 4160. Nothing is range-checked, so x and y must lie inside the picture.
    const uint8_t* p = px.data() + (size_t(y) * size_t(w) + size_t(x)) * 4;
    return {p[0], p[1], p[2], p[3]};
}

class RenderFeatureFixture : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        engine::Screen::SetNativeResolution(64, 64);
        engine::ScreenCapture::ResetForTests();
        engine::Pictures::ResetForTests();
        engine::PassPrograms::ResetForTests();
        engine::RenderTexture::ReleaseAllTemporary();
        engine::ShaderGlobals::ResetForTests();
        engine::LayerMask::ResetLayers();
        engine::Resources::SetRoot(SourceDir() + "/sample/packaged/Resources");
        engine::RenderPipeline::Instance().SetRendererAsset(nullptr);
        engine::RenderPipeline::Instance().ResetPictures();
        engine::RenderPipeline::EnsureInstalled();
        engine::RenderLog::SetEnabled(true);
        engine::RenderLog::Clear();
        CustomRendererFeature::EnableDarkBackground = false;
        CopyColorManager::ResetForTests();
        BlurShotManager::ResetForTests();
        ClientRenderer::RegisterFeatureTypes();
        engine::Prototype::InstallAssetReader();
    }
    void TearDown() override {
        engine::RenderPipeline::Instance().SetRendererAsset(nullptr);
        BlurShotManager::ResetForTests();
        CopyColorManager::ResetForTests();
        CustomRendererFeature::EnableDarkBackground = false;
        engine::RenderLog::SetEnabled(false);
        engine::RenderLog::Clear();
        engine::Resources::ResetForTests();
        engine::Resources::SetRoot("");
        engine::LayerMask::ResetLayers();
        UiFixture::TearDown();
    }

    template <class T>
    T* Add(std::shared_ptr<T> f) {
        // The raw pointer is taken before the move empties f. The pipeline then holds the feature,
        // so the pointer is good until the features are dropped, as TearDown does with
        // SetRendererAsset(nullptr).
        T* raw = f.get();
        engine::RenderPipeline::Instance().AddFeature(std::move(f));
        return raw;
    }
    engine::Camera* MakeCamera(const char* name, engine::Color bg) {
        auto* go = engine::GameObject::Create(name);
        auto* cam = go->AddComponent<engine::Camera>();
        cam->SetOrthographic(true);
        // The orthographic size is half the visible height, so 32 on a 64-pixel screen makes one
        // world unit one pixel, and tests can place shapes by pixel.
        cam->SetOrthographicSize(32);
        cam->SetClearFlags(engine::CameraClearFlags::SolidColor);
        cam->SetBackgroundColor(bg);
        go->transform()->SetPosition(engine::Vector3(0, 0, -10));
        return cam;
    }
    void Frame() {
        // The request has to come before the step, because pixels are produced for a frame that
        // was asked for. After a plain Step, Screen may have nothing current to read.
        engine::Pictures::Request();
        Step();
    }
    static engine::Color32 Screen(int x, int y) {
        return PixelOf(engine::ScreenCapture::ScreenPixels(), engine::ScreenCapture::ScreenWidth(), x, y);
    }
    // The passes the log saw for a camera, in run order, once each.
    static std::vector<std::string> PassesOf(const std::string& camera) {
        std::vector<std::string> out;
        // Only neighbouring repeats are folded, so entries from passes A, A, B, A give A, B, A.
        // Entries with the op "Step" are left out here, while Logged counts them as well.
        for (const auto& e : engine::RenderLog::entries())
            if (e.camera == camera && e.op != "Step" && (out.empty() || out.back() != e.pass)) out.push_back(e.pass);
        return out;
    }
    static bool Logged(const std::string& camera, const std::string& pass) {
        for (const auto& e : engine::RenderLog::entries())
            if (e.camera == camera && e.pass == pass) return true;
        return false;
    }
};

}  // namespace krel::test
